#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace audesp {
class FbAttachment;
class FbTransaction;
} // namespace audesp

namespace audesp::generation {

// What the run's documents met in the output folder and wrote there, and the rule by which a file
// at a document's name gives way: it is replaced without a copy beside it only when its bytes are a
// document this program wrote (ADP_XML_GRAVADO) and never recorded as sent; any other file there
// (one that went out, one a user saved again or edited, one another program or an earlier version
// wrote) is kept beside it under its name with "_SUBSTITUIDO_", and the user is told. Each file a
// run writes is recorded as written once on disk, and as sent with the run's records
// (markSent). On a year database without ADP_XML_GRAVADO every file gives way, but one a
// document's own record says went out (`alsoSent`). Window thread; database errors propagate.
class WrittenDocuments {
public:
    explicit WrittenDocuments(FbAttachment& db);

    // Whether the database keeps the record of the documents written.
    bool kept() const { return m_kept; }

    // Whether the file at `path` (there) must be kept beside the new document that takes its name.
    // `alsoSent(path, digest)`: another record by which the file went out; may be empty.
    bool keepsBeside(const QString& path,
                     const std::function<bool(const QString&, const QString&)>& alsoSent);
    // `name`, now holding the bytes of digest `digest` on disk, recorded as written by this run (in
    // the present, at once).
    void written(const QString& name, const QString& digest);
    // The files this run wrote, marked sent within `transaction` (the run's records).
    void markSent(FbTransaction& transaction) const;
    // The files this run wrote, by name and digest, in order.
    const std::vector<std::pair<QString, QString>>& files() const { return m_files; }

    // How a file is known: the SHA-256 of its bytes, in hexadecimal.
    static QString digestOf(const QByteArray& bytes);
    // The digest of the file at `path`, read piece by piece; none when it cannot be read.
    static std::optional<QString> digestOfFile(const QString& path);

private:
    FbAttachment& m_db;
    bool m_kept = false;
    std::vector<std::pair<QString, QString>> m_files;
};

} // namespace audesp::generation
