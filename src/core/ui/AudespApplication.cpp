#include "core/ui/AudespApplication.h"

namespace audesp {

AudespApplication::AudespApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool AudespApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        m_handler->AppException(std::current_exception());
        return false;
    }
}

} // namespace audesp
