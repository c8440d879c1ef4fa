#include "incorporation/DocumentWalk.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/UnitOfWork.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/text/Utils.h"
#include "core/xml/SafeXml.h"

#include <QCryptographicHash>
#include <QDate>

#include <libxml/xmlreader.h>

#include <limits>
#include <memory>

namespace audesp::incorporation {

struct DocumentWalk::Header {
    std::optional<QString> ano;
    std::optional<QString> mes;
    std::optional<QString> tipoDocumento;
    std::optional<QString> entidade;
    xml::BoundElement entidadeLida; // where the entity was read, for a refusal's place
};

namespace {

struct ReaderFree {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

xml::XmlProblem unreadable(xmlTextReader* reader, const QByteArray& text) {
    const int line = xmlTextReaderGetParserLineNumber(reader);
    return {line, xmlTextReaderGetParserColumnNumber(reader), QStringLiteral("o documento não pôde ser lido"),
            xml::lineText(text, line)};
}

// Sets `column` to `value`, in place of what the loader gave it.
void put(StagedRow& row, const QString& column, FbValue value) {
    std::erase_if(row.columns,
                  [&column](const auto& c) { return c.first.compare(column, Qt::CaseInsensitive) == 0; });
    row.set(column, std::move(value));
}

// The text of `column` in `row`, when it has one.
std::optional<QString> text(const StagedRow& row, const QString& column) {
    for (const auto& [name, value] : row.columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            if (const auto* t = std::get_if<QString>(&value))
                return *t;
    return std::nullopt;
}

std::optional<Decimal> amount(const StagedRow& row, const QString& column) {
    for (const auto& [name, value] : row.columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            if (const auto* d = std::get_if<Decimal>(&value))
                return *d;
    return std::nullopt;
}

// What makes two current-account items one: their kind and every value but their figures.
QByteArray itemKey(const RecordKind& kind, const StagedRow& row) {
    static const QSet<QString> figures{QStringLiteral("SALDOINICIAL"),     QStringLiteral("NATINICIAL"),
                                       QStringLiteral("MOVIMENTOCREDITO"), QStringLiteral("MOVIMENTODEBITO"),
                                       QStringLiteral("SALDOFINAL"),       QStringLiteral("NATFINAL")};
    QByteArray key =
        QByteArray(kind.table.text()) + '\0' + QByteArray::number(row.entidadeAudesp.value_or(-1));
    for (const auto& [column, value] : row.columns) {
        if (figures.contains(column.toUpper()))
            continue;
        key += '\0' + column.toUpper().toUtf8() + '=';
        if (const auto* t = std::get_if<QString>(&value))
            key += 'T' + t->toUtf8();
        else if (const auto* d = std::get_if<Decimal>(&value))
            key += 'N' + d->toString().toUtf8();
        else if (const auto* i = std::get_if<std::int32_t>(&value))
            key += 'N' + QByteArray::number(*i);
        else if (const auto* l = std::get_if<std::int64_t>(&value))
            key += 'N' + QByteArray::number(*l);
        else if (const auto* date = std::get_if<QDate>(&value))
            key += 'D' + date->toString(Qt::ISODate).toUtf8();
        else
            key += '-';
    }
    return QCryptographicHash::hash(key, QCryptographicHash::Sha1);
}

// A balance stored as debit minus credit: a credit balance turns negative.
void signByNature(StagedRow& row, const QString& column, const QString& nature) {
    if (nature.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) != 0)
        return;
    for (auto& [name, value] : row.columns)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            if (auto* amount = std::get_if<Decimal>(&value); amount && !amount->isZero())
                *amount = -*amount;
}

} // namespace

DatabaseTarget::DatabaseTarget(UnitOfWork& unit) : m_unit(unit) {}

DatabaseTarget::~DatabaseTarget() = default;

std::optional<int> DatabaseTarget::empresaDoCodigo(int codigo) {
    // Entities sharing a court code: the lowest company code answers for it.
    FbStatement st(
        m_unit.transaction(),
        Sql("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA", std::int32_t(codigo)));
    FbResultSet rs = st.open();
    std::optional<int> empresa;
    if (rs.next())
        empresa = rs.asInt(0);
    rs.close();
    return empresa;
}

void DatabaseTarget::apagaTabela(const DeletionScope& scope) {
    APAGA_TABELA(m_unit.transaction(), scope);
}

FbStatement& DatabaseTarget::inserter(Sql::Literal table,
                                      const std::vector<std::pair<QString, FbValue>>& columns,
                                      bool returning) {
    QString key = QString::fromUtf8(table.text());
    for (const auto& column : columns)
        key += QLatin1Char('|') + column.first.toUpper();
    if (returning)
        key += QStringLiteral("|RETURNING");
    std::unique_ptr<FbStatement>& statement = m_inserts[key];
    if (!statement) {
        Sql sql = Sql("INSERT INTO ") + Sql(table) + Sql(" (");
        Sql placeholders(") VALUES (");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                sql += Sql(", ");
                placeholders += Sql(", ");
            }
            sql += Sql::identifier(columns[i].first);
            placeholders += Sql("?");
        }
        try {
            statement = std::make_unique<FbStatement>(m_unit.transaction(),
                                                      sql + placeholders +
                                                          (returning ? Sql(") RETURNING CODIGO") : Sql(")")));
        } catch (const DbError&) {
            m_inserts.erase(key);
            throw;
        }
    }
    std::vector<FbValue> values;
    values.reserve(columns.size());
    for (const auto& column : columns)
        values.push_back(column.second);
    statement->bindValues(values);
    return *statement;
}

std::optional<QString> DatabaseTarget::insert(const RecordKind& kind, const StagedRow& row) {
    // A statement the table refuses (a column it lacks) refuses the row like a value would; the rows
    // that hang from it go in with it or the file is refused.
    Sql::Literal table = kind.table;
    try {
        FbStatement& statement = inserter(kind.table, row.columns, !row.dependents.empty());
        statement.execute();
        if (row.dependents.empty())
            return std::nullopt;
        const std::optional<std::int64_t> codigo = statement.returnedInteger(0);
        for (const StagedRow::Dependent& dependent : row.dependents) {
            table = dependent.table;
            for (std::vector<std::pair<QString, FbValue>> columns : dependent.rows) {
                columns.emplace_back(QString::fromLatin1(dependent.parentColumn),
                                     codigo ? FbValue(*codigo) : FbValue());
                inserter(dependent.table, columns, false).execute();
            }
        }
    } catch (const DbError& refused) {
        m_unit.refuse(RefusedRow::of(QString::fromUtf8(table.text()), UpdateKind::Insert, {}, refused));
        return engineRefusal(refused.message().trimmed());
    }
    return std::nullopt;
}

bool DatabaseTarget::contaNoPlano(const QString& conta) {
    if (!m_plano) {
        // The engine compares codes without their trailing blanks, as the documents' joins do.
        QSet<QString> plano;
        FbStatement st(m_unit.transaction(), Sql("SELECT BALCO FROM CONPLA_TCE"));
        FbResultSet rs = st.open();
        while (rs.next()) {
            QString balco = rs.asString(0);
            while (balco.endsWith(QLatin1Char(' ')))
                balco.chop(1);
            plano.insert(balco);
        }
        rs.close();
        m_plano = std::move(plano);
    }
    QString code = conta;
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return m_plano->contains(code);
}

std::optional<int> DatabaseTarget::width(const RecordKind& kind, const QString& column) {
    auto found = m_widths.find(kind.table.text());
    if (found == m_widths.end()) {
        const QString table = QString::fromUtf8(kind.table.text());
        std::map<QString, int> widths;
        FbStatement st(m_unit.transaction(),
                       Sql("SELECT RF.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL",
                           table));
        FbResultSet rs = st.open();
        while (rs.next())
            widths.emplace(rs.asString(0).trimmed(), rs.asInt(1));
        rs.close();
        found = m_widths.emplace(kind.table.text(), std::move(widths)).first;
    }
    auto w = found->second.find(column); // the loaders name their columns as the catalogue does
    if (w == found->second.end())
        w = found->second.find(column.toUpper());
    return w == found->second.end() ? std::nullopt : std::optional(w->second);
}

DocumentWalk::DocumentWalk(WalkTarget& target, UserInteraction& ui, const RecordLoaders& loaders,
                           WalkChoices choices, WaitIndicator* wait)
    : m_target(target), m_ui(ui), m_loaders(loaders), m_choices(std::move(choices)), m_wait(wait),
      m_type(fileType(m_choices.tipo)) {}

DocumentWalk::~DocumentWalk() = default;

void DocumentWalk::status(const char* text, bool force) {
    if (!text || !*text)
        return;
    const QString message = QString::fromUtf8(text);
    const bool changed = message != m_status;
    m_status = message;
    // Repainting after every record would cost more than the records themselves.
    if (!force && m_refreshed.isValid() && m_refreshed.elapsed() < 100)
        return;
    if (m_wait && (changed || force))
        m_wait->setMessage(m_status);
    m_ui.keepResponsive();
    m_refreshed.restart();
}

std::optional<QString> DocumentWalk::checkHeader(const Header& header) {
    const QString esperado = QString::number(m_choices.anoEsperado);
    status("Verificando Ano Exercício...", true);
    m_outcome.exerc = header.ano.value_or(QString()).trimmed();
    if (m_outcome.exerc != esperado)
        return QStringLiteral("Arquivo XML não é referente ao Exercício de ") + esperado +
               QStringLiteral("!!!");
    m_context.exerc = m_outcome.exerc;
    m_context.conjunto =
        header.tipoDocumento.value_or(QString()).toUpper().contains(QLatin1String("CONJUNTO"));

    status("Verificando Entidade...", true);
    const QString naoEncontrada = QStringLiteral("Código da Entidade do Audesp não Encontrada!!!");
    if (!header.entidade)
        return naoEncontrada;
    const int entidade = m_choices.entidade.toInt();
    // A joint document's items and lines carry their own entity and are filtered by it; registers
    // carry none, so theirs must be the chosen entity's document whatever its type says.
    if (m_context.conjunto && m_choices.tipo != TipoArquivo::CadastrosContabeis) {
        m_context.entidadeAudesp = m_choices.entidadeAudesp;
        m_context.entidadeDurv = entidade;
    } else {
        bool numero = false;
        const std::int32_t codigo = header.entidade->trimmed().toInt(&numero);
        if (!numero)
            return naoEncontrada;
        const std::optional<int> dono = m_target.empresaDoCodigo(codigo);
        if (!dono)
            return naoEncontrada;
        const int empresa = *dono;
        if (empresa != entidade)
            return header.entidadeLida.isNull()
                       ? QStringLiteral("XML selecionado não pertence a Entidade selecionada!!!")
                       : foreignEntity({header.entidadeLida.line(), header.entidadeLida.name(), codigo});
        m_context.entidadeAudesp = codigo;
        m_context.entidadeDurv = empresa;
    }

    if (m_type.mes) {
        status("Verificando Mês...", true);
        bool numero = false;
        const int mes = header.mes.value_or(QString()).trimmed().toInt(&numero);
        if (!numero || mes != m_choices.mes)
            return QStringLiteral("Arquivo XML não é referente ao Mês Selecionado!!!");
    }
    return std::nullopt;
}

bool DocumentWalk::entidadeConhecida(qint32 codigo) {
    const auto [found, added] = m_entidades.try_emplace(codigo, false);
    if (added)
        found->second = m_target.empresaDoCodigo(codigo).has_value();
    return found->second;
}

xml::XmlProblem DocumentWalk::placed(const QByteArray& text, xml::XmlProblem problem) const {
    return m_choices.posicoes ? m_choices.posicoes->original(text, std::move(problem)) : problem;
}

WalkOutcome DocumentWalk::PERCORRE_XML(const QByteArray& text) {
    m_outcome = {};
    m_accounts.clear();
    m_items.clear();
    m_entidades.clear();
    m_context = RecordContext{};
    m_context.tipo = m_choices.tipo;
    m_context.est = m_choices.est;
    m_context.anoAtual = m_choices.anoAtual;
    m_context.exercicioAnterior = m_choices.exercicioAnterior;
    m_context.correlacao = m_choices.exercicioAnterior ? &m_choices.correlacao : nullptr;
    const auto stop = [this](const QString& failure) {
        m_outcome.stopped = true;
        m_outcome.failure = failure;
        return m_outcome;
    };

    if (auto doctype = xml::findDoctype(text))
        throw xml::XmlRefused(placed(text, *doctype));
    const auto refuse = [&](xmlTextReader* reader) {
        throw xml::XmlRefused(placed(text, unreadable(reader, text)));
    };
    const xml::QuietXmlErrors quiet;
    std::unique_ptr<xmlTextReader, ReaderFree> owner(xmlReaderForMemory(
        text.constData(), int(text.size()), nullptr, xml::parserEncoding(text), xml::kSafeParseOptions));
    if (!owner)
        throw std::bad_alloc();
    xmlTextReader* reader = owner.get();
    // Elements met so far in document order: the ordinal of the next one, by which the text tells
    // the line of an element past what libxml2's nodes hold.
    qint64 met = 0;
    xml::StartTagLines tagLines(text);
    const auto read = [&] {
        const int rc = xmlTextReaderRead(reader);
        if (rc == 1 && xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
            ++met;
        return rc;
    };
    // Past the element the reader stands on and all it holds, as xmlTextReaderNext goes, counting.
    const auto next = [&] {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT || xmlTextReaderIsEmptyElement(reader))
            return read();
        const int depth = xmlTextReaderDepth(reader);
        int rc = 0;
        while ((rc = read()) == 1)
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT &&
                xmlTextReaderDepth(reader) == depth)
                return read();
        return rc;
    };
    // Every element of a record past line 65,535 gets its line from the text; every one gets the
    // line of the file it came from when the preparation moved lines.
    const SourcePositions* moved =
        m_choices.posicoes && m_choices.posicoes->moved() ? m_choices.posicoes : nullptr;
    const auto placeRecord = [&](xmlNode* record) {
        const bool far = record->line >= std::numeric_limits<unsigned short>::max();
        if (!far && !moved)
            return;
        qint64 ordinal = met - 1;
        for (xmlNode* node = record; node;) {
            if (node->type == XML_ELEMENT_NODE) {
                const int line = far ? tagLines.lineOf(ordinal++) : xml::elementLine(node);
                xml::setElementLine(node, moved ? moved->originalLine(line) : line);
            }
            // Document order within the record.
            if (node->type == XML_ELEMENT_NODE && node->children) {
                node = node->children;
                continue;
            }
            while (node != record && !node->next)
                node = node->parent;
            node = node == record ? nullptr : node->next;
        }
    };

    const xml::ReverseBinder binder(*m_type.document);
    const xml::ElementDecl& descritorRow = m_type.descritor();
    struct Frame {
        const xml::TypeDecl* type;
        QString uri;
    };
    std::vector<Frame> path;
    bool headerRead = false;
    // Reads the header (from the first Descritor only, by namespace), checks it and deletes the
    // month's earlier data: a mismatch leaves nothing to roll back but the deletion's absence.
    const auto readHeader = [&](xmlNode* descritor) -> std::optional<QString> {
        headerRead = true;
        Header header;
        if (descritor) {
            const xml::BoundElement bound(binder, descritor, &descritorRow.type());
            header.ano = bound.text(m_type.ano());
            header.tipoDocumento = bound.text(m_type.tipoDocumento());
            header.entidade = bound.text(m_type.entidade());
            header.entidadeLida = bound.child(m_type.entidade());
            if (m_type.mes)
                header.mes = bound.text(m_type.mes());
        }
        if (auto failure = checkHeader(header))
            return failure;
        m_target.apagaTabela({m_choices.tipo, m_choices.entidade, m_choices.mes, m_choices.anoEsperado});
        return std::nullopt;
    };

    int rc = read();
    while (rc == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) {
            rc = read();
            continue;
        }
        const std::size_t depth = std::size_t(xmlTextReaderDepth(reader));
        const QString local = fromXml(xmlTextReaderConstLocalName(reader));
        const QString uri = fromXml(xmlTextReaderConstNamespaceUri(reader));
        if (depth == 0) {
            status("Verificando Arquivo...", true);
            if (!binder.isRoot(local, uri))
                return stop(QStringLiteral("Arquivo XML não é referente ao Arquivo Selecionado!!!"));
            path.assign(1, Frame{&binder.rootType(), uri});
            rc = read();
            continue;
        }
        path.resize(std::min(path.size(), depth));
        if (path.size() < depth) { // below an element passed over
            rc = next();
            continue;
        }
        const Frame holder = path.back();
        const xml::ElementDecl* row = binder.rowOf(*holder.type, holder.uri, local, uri);
        if (!headerRead) {
            xmlNode* descritor = nullptr;
            if (depth == 1 && row == &descritorRow && !(descritor = xmlTextReaderExpand(reader)))
                refuse(reader);
            if (auto failure = readHeader(descritor))
                return stop(*failure);
            if (descritor) {
                rc = next();
                continue;
            }
        }
        if (row) {
            if (const RecordKind* kind = recordKind(m_type, *row)) {
                xmlNode* record = xmlTextReaderExpand(reader);
                if (!record)
                    refuse(reader);
                placeRecord(record);
                stage(*kind, xml::BoundElement(binder, record, &row->type()));
                if (m_outcome.stopped)
                    return m_outcome;
                rc = next();
                continue;
            }
            if (row->hasType() && row != &descritorRow && !xmlTextReaderIsEmptyElement(reader)) {
                path.push_back(Frame{&row->type(), uri});
                rc = read();
                continue;
            }
        }
        rc = next();
    }
    if (rc < 0)
        refuse(reader);
    if (path.empty())
        return stop(QStringLiteral("Arquivo XML não é referente ao Arquivo Selecionado!!!"));
    if (!headerRead)
        if (auto failure = readHeader(nullptr))
            return stop(*failure);
    // A trial balance with no line of the chosen entity would only empty its month.
    if (m_choices.tipo == TipoArquivo::ContasContabeis && m_outcome.written == 0 && m_outcome.errors == 0)
        return stop(m_firstForeign
                        ? foreignEntity(*m_firstForeign)
                        : QStringLiteral("XML selecionado não pertence a Entidade selecionada!!!"));
    return m_outcome;
}

void DocumentWalk::stage(const RecordKind& kind, const xml::BoundElement& record) {
    status(kind.waitText);
    const RecordLoad* load = m_loaders.find(kind.row());
    if (!load)
        throw std::logic_error("a record kind without a loader");
    StagedRow row = (*load)(record, m_context);
    // A refused row is counted; the places and reasons of the first hundred are what the user reads.
    const auto countRefusal = [this](const QString& placed) {
        ++m_outcome.errors;
        if (m_outcome.refusals.size() < WalkOutcome::kRefusalsShown)
            m_outcome.refusals << placed;
    };
    if (!row.refusal.isEmpty()) {
        countRefusal(row.refusal);
        return;
    }
    const auto refuseRow = [&](const QString& why) {
        countRefusal(QStringLiteral("Linha %1, %2: %3").arg(record.line()).arg(record.name(), why));
    };
    // A refusal of a value the row read (an account): at the value's own element, where it was read.
    const auto refuseValue = [&](const QString& column, const QString& why) {
        const auto origin = std::find_if(row.origins.rbegin(), row.origins.rend(),
                                         [&column](const auto& o) { return o.first == column; });
        const xml::BoundElement where = origin != row.origins.rend() ? origin->second.element : record;
        countRefusal(QStringLiteral("Linha %1, %2: %3").arg(where.line()).arg(where.name(), why));
    };
    const QString mes = QStringLiteral("%1").arg(m_choices.mes, 2, 10, QLatin1Char('0'));
    switch (m_choices.tipo) {
    case TipoArquivo::CadastrosContabeis:
        put(row, QStringLiteral("ENTIDADE_DURV"), std::int32_t(m_context.entidadeDurv));
        put(row, QStringLiteral("ENTIDADE_AUDESP"), std::int32_t(m_context.entidadeAudesp));
        put(row, QStringLiteral("MES"), mes);
        put(row, QStringLiteral("EXERC"), m_context.exerc);
        break;
    case TipoArquivo::ContasContabeis: {
        // The table has no key: a repeated account would be summed by every reader of the month.
        const std::optional<QString> conta = text(row, QStringLiteral("BALCO"));
        if (row.gravar && conta &&
            !m_accounts.emplace(row.entidadeAudesp.value_or(m_context.entidadeAudesp), *conta).second) {
            refuseValue(QStringLiteral("BALCO"),
                        QStringLiteral("a conta %1 se repete no arquivo").arg(*conta));
            return;
        }
        if (!row.gravar)
            return;
        // A single entity's trial balance holds that entity's lines only; a joint one carries every
        // entity's, of which only the chosen entity's are written: another entity's are its own to
        // load, the lines of all entities (code 0) nobody's, and a code no entity has would be lost.
        if (!m_context.conjunto && row.entidadeAudesp && *row.entidadeAudesp != m_context.entidadeAudesp) {
            stopAtForeignRecord(record, *row.entidadeAudesp);
            return;
        }
        const qint32 entidade = row.entidadeAudesp.value_or(m_context.entidadeAudesp);
        if (entidade != m_choices.entidadeAudesp) {
            if (entidade != 0 && !entidadeConhecida(entidade))
                refuseRow(QStringLiteral("o código Audesp %1 não é de nenhuma entidade").arg(entidade));
            else if (!m_firstForeign)
                m_firstForeign = ForeignPlace{record.line(), record.name(), entidade};
            return;
        }
        // The documents read a line through the chart: an account it lacks would be left out of
        // them, totals included.
        if (conta && !m_target.contaNoPlano(*conta)) {
            refuseValue(QStringLiteral("BALCO"),
                        QStringLiteral("a conta %1 não está no plano de contas").arg(*conta));
            return;
        }
        put(row, QStringLiteral("UG"), std::int32_t(m_context.entidadeDurv));
        // The code the line came under: a joint document names a line whose entity's code changed
        // since, as it names such an item, rather than sending it under another code.
        put(row, QStringLiteral("ENTIDADE_AUDESP"), std::int32_t(entidade));
        put(row, QStringLiteral("MES"), std::int32_t(m_choices.mes));
        signByNature(row, QStringLiteral("SALDO_INICIAL"), row.natInicial);
        signByNature(row, QStringLiteral("SALDO_FINAL"), row.natFinal);
        break;
    }
    case TipoArquivo::ContasCorrentes: {
        // A joint document's items of another entity are that entity's to load; an item of no
        // entity, or of a code no entity has, would be lost.
        if (m_context.conjunto && row.entidadeAudesp != m_choices.entidadeAudesp) {
            if (!row.entidadeAudesp)
                refuseRow(QStringLiteral("o item não diz de que entidade é"));
            else if (!entidadeConhecida(*row.entidadeAudesp))
                refuseRow(
                    QStringLiteral("o código Audesp %1 não é de nenhuma entidade").arg(*row.entidadeAudesp));
            return;
        }
        // A single entity's document holds that entity's items only.
        if (!m_context.conjunto && row.entidadeAudesp && *row.entidadeAudesp != m_context.entidadeAudesp) {
            stopAtForeignRecord(record, *row.entidadeAudesp);
            return;
        }
        // The previous exercise's closing balances open the new year: one whose account has no
        // place in this year's chart, even through the correlation, would vanish from January's
        // continuity without a word.
        if (const std::optional<QString> carried = text(row, QStringLiteral("CONTACONTABIL"));
            m_context.exercicioAnterior && carried) {
            const QString& conta = *carried;
            const QString anterior = text(row, QStringLiteral("CONTA_ANTERIOR")).value_or(conta);
            const Decimal saldo = amount(row, QStringLiteral("SALDOFINAL")).value_or(Decimal());
            if (!saldo.isZero() && !m_target.contaNoPlano(conta)) {
                refuseValue(
                    QStringLiteral("CONTACONTABIL"),
                    QStringLiteral("a conta %1%2 não está no plano de contas de %3: o saldo final %4 %5 "
                                   "não teria lugar no exercício")
                        .arg(anterior,
                             conta.trimmed() == anterior.trimmed()
                                 ? QString()
                                 : QStringLiteral(" (correlacionada a %1)").arg(conta.trimmed()),
                             m_context.anoAtual.trimmed(), FORMATA_VALOR(saldo),
                             text(row, QStringLiteral("NATFINAL")).value_or(QString())));
                return;
            }
        }
        // The tables have no key: an item given twice would go out twice.
        const QByteArray key = itemKey(kind, row);
        if (const auto seen = m_items.constFind(key); seen != m_items.constEnd()) {
            refuseRow(QStringLiteral("o item da conta %1 se repete no arquivo (linha %2)")
                          .arg(text(row, QStringLiteral("CONTACONTABIL")).value_or(QString()))
                          .arg(seen.value()));
            return;
        }
        m_items.insert(key, record.line());
        put(row, QStringLiteral("ENTIDADE_DURV"), std::int32_t(m_context.entidadeDurv));
        if (row.entidadeAudesp)
            put(row, QStringLiteral("ENTIDADE_AUDESP"), std::int32_t(*row.entidadeAudesp));
        put(row, QStringLiteral("MES"), mes);
        put(row, QStringLiteral("EXERC"), m_context.exerc);
        break;
    }
    }
    // A text wider than its column: the database would only say that some value was too long.
    for (const auto& entry : row.columns) {
        const QString& column = entry.first; // not a structured binding: clang cannot capture one
        const auto* text = std::get_if<QString>(&entry.second);
        if (!text)
            continue;
        if (const std::optional<int> width = m_target.width(kind, column); width && text->size() > *width) {
            const auto origin = std::find_if(row.origins.rbegin(), row.origins.rend(),
                                             [&column](const auto& o) { return o.first == column; });
            const xml::BoundElement where = origin != row.origins.rend() ? origin->second.element : record;
            QString name = where.name();
            if (origin != row.origins.rend() && origin->second.attribute)
                name += QLatin1Char('@') + QLatin1String(origin->second.attribute);
            countRefusal(overWide(name, where.line(), text->size(), *width, column));
            return;
        }
    }
    if (const std::optional<QString> refused = m_target.insert(kind, row)) {
        refuseRow(*refused);
    } else {
        ++m_outcome.written;
    }
}

void DocumentWalk::stopAtForeignRecord(const xml::BoundElement& record, qint32 entidade) {
    m_outcome.stopped = true;
    m_outcome.failure = foreignEntity({record.line(), record.name(), entidade});
}

QString DocumentWalk::foreignEntity(const ForeignPlace& place) {
    return QStringLiteral("XML selecionado não pertence a Entidade selecionada!!!\rLinha %1, %2: Entidade %3")
        .arg(place.line)
        .arg(place.name)
        .arg(place.entidade);
}

} // namespace audesp::incorporation
