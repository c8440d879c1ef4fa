#pragma once

#include "core/db/FbAttachment.h"

#include <QString>

#include <functional>

namespace audesp {

// A named connection of the data module: closed at first, opened by its first user (or
// explicitly), and given its database by a before-connect handler that runs at every opening.
// Errors throw DbError; whatever the handler throws passes through and leaves it closed.
class DbConnection {
public:
    using BeforeConnect = std::function<void(FbConnectParams&)>;
    using BeforeDisconnect = std::function<void()>;

    DbConnection(QString name, FbConnectParams stored, BeforeConnect beforeConnect)
        : m_name(std::move(name)), m_params(std::move(stored)), m_beforeConnect(std::move(beforeConnect)) {}
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const QString& name() const { return m_name; }
    bool connected() const { return m_attachment.isOpen(); }
    // The parameters kept between openings; the handler changes them in place.
    const FbConnectParams& params() const { return m_params; }

    // Runs the before-connect handler, then attaches. Does nothing when already connected.
    void open();
    // Runs the before-disconnect hook (the data module ends its transactions there), then detaches.
    void close();
    // The attachment, opened first when closed (as a dataset opening on a closed connection).
    FbAttachment& attachment();

    void setBeforeDisconnect(BeforeDisconnect hook) { m_beforeDisconnect = std::move(hook); }

private:
    QString m_name;
    FbConnectParams m_params;
    BeforeConnect m_beforeConnect;
    BeforeDisconnect m_beforeDisconnect;
    FbAttachment m_attachment;
};

} // namespace audesp
