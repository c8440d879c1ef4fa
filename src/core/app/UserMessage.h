#pragma once

#include <QString>

#include <functional>

namespace audesp {

enum class MessageIcon { Information, Warning, Error };

// A message box's content, handed by logic to whoever shows it: logic never opens a window.
struct UserMessage {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Information;
};

using MessageSink = std::function<void(const UserMessage&)>;

} // namespace audesp
