/*
 * Opens and closes the attachment on demand; the hooks run only when the state is about to change,
 * before the attachment is touched.
 */
#include "core/db/DbConnection.h"

namespace audesp {

void DbConnection::open() {
    if (connected())
        return;
    if (m_beforeConnect)
        m_beforeConnect(m_params);
    m_attachment.open(m_params);
}

void DbConnection::close() {
    if (!connected())
        return;
    if (m_beforeDisconnect)
        m_beforeDisconnect();
    m_attachment.close();
}

FbAttachment& DbConnection::attachment() {
    open();
    return m_attachment;
}

} // namespace audesp
