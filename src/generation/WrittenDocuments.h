#pragma once

#include "generation/MonthHold.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace audesp {
class FbAttachment;
class FbTransaction;
} // namespace audesp

namespace audesp::generation {

class MonthHold;

// What stood at a document's name before the run wrote it.
struct BeforeWrite {
    bool sameBytes = false; // the file there held the very bytes written: nothing changed
    QString keptPath;       // the file there, kept beside at this path; empty when none was
};

// What the run's documents met in the output folder and wrote there, and the rule by which a file
// at a document's name gives way: it is replaced without a copy beside it only when its bytes are a
// document this program wrote (ADP_XML_GRAVADO) and never recorded as sent; any other file there
// (one that went out, one a user saved again or edited, one another program or an earlier version
// wrote) is kept beside it under its name with "_SUBSTITUIDO_", and the user is told. Each file a
// run writes is recorded as written once on disk, and as sent with the run's records
// (markSent); until the run ends, another workstation's run keeps it beside rather than replace it. On a year
// database without ADP_XML_GRAVADO every file gives way, but one a document's own record says went out
// (`alsoSent`). Window thread; database errors propagate.
class WrittenDocuments {
public:
    // `hold`: the run's hold of its month, by which the files it writes are known to other
    // workstations as a run's that has not ended (kept beside, never replaced without a copy);
    // none: they are not. It must outlive this object.
    explicit WrittenDocuments(FbAttachment& db, MonthHold* hold = nullptr);

    // Whether the database keeps the record of the documents written.
    bool kept() const { return m_kept; }

    // Who wrote the file at `path` in a run of another workstation that has not ended; none when
    // no such run wrote its bytes (or it cannot be read).
    std::optional<MonthHolder> writerInProgress(const QString& path) const;
    // Whether the file at `path` (there) must be kept beside the new document that takes its name.
    // `alsoSent(path, digest)`: another record by which the file went out; may be empty.
    bool keepsBeside(const QString& path,
                     const std::function<bool(const QString&, const QString&)>& alsoSent);
    // Why the last file keepsBeside kept was kept, as the user reads it after "O arquivo X que
    // estava na pasta de saída, ": "já enviado".
    const QString& keepReason() const { return m_keepReason; }
    // `name` at `path`, now holding the bytes of digest `digest` on disk, recorded as written by
    // this run (in the present, at once); `before`: what stood at the name.
    void written(const QString& path, const QString& name, const QString& digest, BeforeWrite before = {});
    // A run that records nothing leaves the names as they were where it kept a file beside: the
    // file kept (one that went out, one a user or another program saved) stands at its name
    // again, and the file this run wrote there goes beside it under "_NAO_ENVIADO_", so that the
    // collector never takes an unsent file for the one it received. With `alsoUnkept` (a joint
    // package, which stays in the folder only whole) a file this run put at a name where none
    // stood goes beside under "_NAO_ENVIADO_" too, unless the same bytes stood there or were
    // recorded as sent. A name whose bytes are no longer this run's (replaced since) is left
    // alone. Gives what the user is told, a line a name, failures included; this run's files are
    // forgotten.
    QStringList putBackKept(bool alsoUnkept = false);
    // The files this run wrote whose bytes at their names are no longer those it wrote (another
    // run, a user or a program replaced, changed or removed them since), by name.
    QStringList replacedSince() const;
    // The folders of the files this run wrote.
    QStringList folders() const;
    // Work that belongs to the run's records (a document's marks of what went out): run by
    // recordingWork() inside the transaction that writes the records, so that it commits with them
    // or not at all. It opens its units of the present there (they join); false: it does not stand.
    void atRecording(std::function<bool()> work) { m_atRecording.push_back(std::move(work)); }
    // Runs the work given to atRecording, in order, until one does not stand; whether all stood.
    bool recordingWork() const;
    // The files this run wrote, marked sent within `transaction` (the run's records).
    void markSent(FbTransaction& transaction) const;
    // The paths of the files this run wrote, in the order of files().
    const std::vector<QString>& paths() const { return m_paths; }
    // The files this run wrote, by name and digest, in order.
    const std::vector<std::pair<QString, QString>>& files() const { return m_files; }

    // How a file is known: the SHA-256 of its bytes, in hexadecimal.
    static QString digestOf(const QByteArray& bytes);
    // The digest of the file at `path`, read piece by piece; none when it cannot be read.
    static std::optional<QString> digestOfFile(const QString& path);

private:
    FbAttachment& m_db;
    MonthHold* m_hold = nullptr;
    bool m_kept = false;
    std::vector<std::pair<QString, QString>> m_files;
    std::vector<QString> m_paths;
    std::vector<BeforeWrite> m_before;
    std::vector<std::function<bool()>> m_atRecording;
    QString m_keepReason;
};

} // namespace audesp::generation
