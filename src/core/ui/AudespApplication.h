#pragma once

#include "core/app/ErrorTranslation.h"
#include "core/ui/QtUserInteraction.h"

#include <QApplication>
#include <QTranslator>

namespace audesp {

// The program's application object. An exception that leaves any event handler stops here and
// is shown by the error handler, so the program goes on (Qt must never see it unwind through its
// event loop). The data module hands the handler its connection through errorHandler().
// Qt's own dialogs and widgets speak Brazilian Portuguese, from the distribution's Qt translations
// (qt6-translations-l10n); without them they stay in English and a warning says why.
class AudespApplication : public QApplication {
    Q_OBJECT
public:
    AudespApplication(int& argc, char** argv);

    TfrmAppException& errorHandler() { return *m_handler; }
    // Another handler (tests); null restores the application's own.
    void setErrorHandler(TfrmAppException* handler) { m_handler = handler ? handler : &m_ownHandler; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's Portuguese translations were found and installed.
    bool qtTranslated() const { return m_qtTranslated; }

private:
    QTranslator m_qtTranslator;
    bool m_qtTranslated = false;
    // Error boxes without an owner window.
    QtUserInteraction m_ui;
    TfrmAppException m_ownHandler{m_ui};
    TfrmAppException* m_handler = &m_ownHandler;
};

} // namespace audesp
