#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace audesp::xml {

class TXMLDocument;

// Where a written document is recorded for the recent-files list (the data module).
class RecentDocuments {
public:
    virtual ~RecentDocuments() = default;
    // Called once after the file `file` has been written completely, never after a failure.
    virtual void XML_RECENTES(const QString& file) = 0;
};

// A document that could not be written; the file named keeps its earlier content, if any.
// `reason` is the cause the operating system gave ("Não há espaço no dispositivo").
class DocumentWriteError : public std::runtime_error {
public:
    DocumentWriteError(const QString& file, const QString& reason, int errnum = 0);
    const QString& file() const { return m_file; }
    const QString& reason() const { return m_reason; }
    // The system's error number (ENOSPC, EACCES, ...); 0 when there was none.
    int errnum() const { return m_errnum; }

private:
    QString m_file;
    QString m_reason;
    int m_errnum = 0;
};

// The one writer of the court documents. The file is ISO-8859-1 as it declares (characters
// outside it become numeric character references), has the system's banner after the
// declaration, CR LF line ends, every namespace declaration on the root as declared (a trailing
// blank of a court namespace removed) and no empty default-namespace declaration. Values are
// written as the tree holds them: numbers already carry their decimal point.
class CourtDocumentWriter {
public:
    // `programVersion` is VERSAO_EXE, shown in the banner; `recent` may be null.
    CourtDocumentWriter(QString programVersion, RecentDocuments* recent);
    virtual ~CourtDocumentWriter() = default;

    // Writes `document` to `file` through a temporary file in the same folder, renamed over the
    // target only once every byte is on disk (a short write fails), then records it. `periodSuffix` "_13" or
    // "_14" (blanks ignored) is appended to the elements marked ClosingSuffix, and "_14" also to those marked
    // FinalClosingSuffix; the tree is left as it was. Throws DocumentWriteError.
    // Virtual only so that tests can stand in a disk that fails.
    virtual void SALVA_XML(TXMLDocument& document, const QString& file, const QString& periodSuffix) const;

    // The exact bytes SALVA_XML writes.
    QByteArray documentBytes(TXMLDocument& document, const QString& periodSuffix) const;

private:
    QString m_programVersion;
    RecentDocuments* m_recent;
};

} // namespace audesp::xml
