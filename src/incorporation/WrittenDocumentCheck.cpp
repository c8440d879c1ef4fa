/*
 * Builds a function that replays the loader's walk over a finished document and returns what the
 * walk refuses as text. A light stream pass first takes the kind, year, month and entity from the
 * header, since the walk is started with them. The walk then runs against a target that answers
 * its queries from the database and ignores its writes. An empty list comes back both for a
 * document walked without refusals and for one whose root is of none of the three kinds tried
 * here; otherwise the list holds a single line, however many refusals there were.
 */
#include "incorporation/WrittenDocumentCheck.h"

#include "bindings/ReverseBinder.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/xml/SafeXml.h"
#include "incorporation/DocumentWalk.h"
#include "incorporation/LoadTables.h"

#include <QSet>
#include <QXmlStreamReader>

#include <optional>

namespace audesp::incorporation {

namespace {

// The walk's reads in one read-only transaction; nothing deleted, nothing staged.
class CheckTarget : public WalkTarget {
public:
    explicit CheckTarget(FbAttachment& db) : m_tr(db.beginRead()) {}

    // Several EMPRESA rows may carry one CODAUDESP; the ordering makes the lowest one win on every
    // run. No row gives no value.
    std::optional<int> empresaDoCodigo(int codigo) override {
        FbStatement st(m_tr, Sql("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA",
                                 std::int32_t(codigo)));
        FbResultSet rs = st.open();
        std::optional<int> empresa;
        if (rs.next())
            empresa = rs.asInt(0);
        return empresa;
    }
    void apagaTabela(const DeletionScope&) override {}
    std::optional<QString> insert(const RecordKind&, const StagedRow&) override { return std::nullopt; }
    // The first call reads the whole plan into a set and later calls only look it up. Trailing
    // blanks are cut on both sides, so a padded "1234  " matches "1234", while a leading blank
    // still makes a different code.
    bool contaNoPlano(const QString& conta) override {
        if (!m_plano) {
            QSet<QString> plano;
            FbStatement st(m_tr, Sql("SELECT BALCO FROM CONPLA_TCE"));
            FbResultSet rs = st.open();
            while (rs.next()) {
                QString balco = rs.asString(0);
                while (balco.endsWith(QLatin1Char(' ')))
                    balco.chop(1);
                plano.insert(balco);
            }
            m_plano = std::move(plano);
        }
        QString code = conta;
        while (code.endsWith(QLatin1Char(' ')))
            code.chop(1);
        return m_plano->contains(code);
    }
    // Only the first row of CADCLI is read; no row or a null column gives an empty string.
    QString cadcli(const char* column) {
        FbStatement st(m_tr,
                       Sql("SELECT ") + Sql::identifier(QString::fromLatin1(column)) + Sql(" FROM CADCLI"));
        FbResultSet rs = st.open();
        return rs.next() && !rs.isNull(0) ? rs.asString(0).trimmed() : QString();
    }

private:
    FbTransaction m_tr;
    // No value means not read yet, which differs from an empty plan: an empty table is not queried
    // again for each account.
    std::optional<QSet<QString>> m_plano;
};

// The kind of the document by its root; none for a kind the loader does not take.
std::optional<TipoArquivo> kindOf(const QString& local, const QString& uri) {
    for (const TipoArquivo tipo :
         {TipoArquivo::CadastrosContabeis, TipoArquivo::ContasContabeis, TipoArquivo::ContasCorrentes})
        if (xml::ReverseBinder(*fileType(tipo).document).isRoot(local, uri))
            return tipo;
    return std::nullopt;
}

// A field stays 0 when its element is absent, and toInt also gives 0 for text that is no number.
struct Header {
    std::optional<TipoArquivo> tipo;
    int ano = 0;
    int mes = 0;
    int entidade = 0;
};

// The root and the first header's exercise, month and entity.
Header headerOf(const QByteArray& text) {
    Header header;
    QXmlStreamReader reader(text);
    bool root = true;
    int descritor = 0; // the header's depth once met
    int depth = 0;
    // atEnd() is also true after a parse error, so a broken document ends the loop with the fields
    // read so far.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            // The depth is compared before it is lowered: with the root at 1 and Descritor at 2,
            // the header's end tag arrives at depth 2 and ends the loop, leaving the records after
            // it unread.
            if (depth-- == descritor && descritor > 0)
                break;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (root) {
            header.tipo = kindOf(name.toString(), reader.namespaceUri().toString());
            root = false;
        } else if (descritor == 0 && name == u"Descritor") {
            descritor = depth;
        } else if (descritor > 0) {
            const QString value = reader.readElementText().trimmed();
            --depth; // readElementText consumed its end
            if (name == u"AnoExercicio")
                header.ano = value.toInt();
            else if (name == u"MesExercicio")
                header.mes = value.toInt();
            else if (name == u"Entidade")
                header.entidade = value.toInt();
        }
    }
    return header;
}

} // namespace

generation::IntakeCheck writtenDocumentCheck(const RecordLoaders& loaders) {
    return [&loaders](FbAttachment& db, UserInteraction& ui, const QByteArray& document) -> QStringList {
        const Header header = headerOf(document);
        if (!header.tipo)
            return {};
        CheckTarget target(db);
        const std::optional<int> empresa = target.empresaDoCodigo(header.entidade);
        // When no company carries the code, entidade is empty while entidadeAudesp still holds the
        // header's number.
        const WalkChoices choices{.tipo = *header.tipo,
                                  .mes = header.mes,
                                  .entidade = empresa ? QString::number(*empresa) : QString(),
                                  .entidadeAudesp = header.entidade,
                                  .anoEsperado = header.ano,
                                  .exercicioAnterior = false,
                                  .est = target.cadcli("EST"),
                                  .anoAtual = target.cadcli("MEXER")};
        WalkOutcome outcome;
        try {
            outcome = DocumentWalk(target, ui, loaders, choices).PERCORRE_XML(document);
        } catch (const xml::XmlRefused& refused) {
            return {QStringLiteral("Linha %1: %2").arg(refused.problem().line).arg(refused.problem().reason)};
        }
        // A stopped walk is told by its failure alone; its error count and first refusal are left
        // out.
        if (outcome.stopped)
            return {outcome.failure};
        if (outcome.errors == 0)
            return {};
        // The suffix counts the refusals besides the one shown: 4 errors give the first followed
        // by "(e mais 3 recusas)".
        QString first = outcome.firstRefusal;
        if (outcome.errors > 1)
            first += QStringLiteral(" (e mais %1 recusas)").arg(outcome.errors - 1);
        return {first};
    };
}

} // namespace audesp::incorporation
