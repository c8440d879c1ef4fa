#include "xmlviewer/DataReport.h"

#include "bindings/CourtNamespace.h"
#include "core/text/Utils.h"
#include "core/xml/SchemaValidator.h"
#include "xmlviewer/Validation.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <utility>

namespace audesp::xmlviewer {

using report::QrbRow;
using report::ViewerReport;

namespace {

const struct {
    const char* contains;
    ReportKind kind;
} kReportKinds[] = {
    {"CADASTROSCONTABEIS", ReportKind::Cadastros},
    {"CONTASCORRENTES", ReportKind::ContasCorrentes},
    {"CONTASCONTABEIS", ReportKind::ContasContabeis},
    {"PPA_INICIAL", ReportKind::Planejamento},
    {"LDO_INICIAL", ReportKind::Planejamento},
    {"LOA_INICIAL", ReportKind::Planejamento},
    {"PPA_MES", ReportKind::Planejamento},
    {"LDO_MES", ReportKind::Planejamento},
    {"LOA_MES", ReportKind::Planejamento},
};

// The roots the loader takes for each kind, with their court area; a closing period's root bears
// its suffix ("_13", "_14").
const struct {
    const char* root;
    const char* area;
    ReportKind kind;
} kReportRoots[] = {
    {"CadastrosContabeis", "cadastroscontabeis", ReportKind::Cadastros},
    {"DetalheMovimentoMensal", "dadoscontabeis", ReportKind::ContasCorrentes},
    {"BalanceteContabilGeral", "dadoscontabeis", ReportKind::ContasContabeis},
};
constexpr std::array<const char*, 3> kRootSuffixes = {"", "_13", "_14"};

const struct {
    const char* contains;
    const char* type;
} kPlanningTypes[] = {
    {"PPA_INICIAL", "PPA INICIAL"}, {"LDO_INICIAL", "LDO INICIAL"}, {"LOA_INICIAL", "LOA INICIAL"},
    {"PPA_MES", "PPA ATUAL"},       {"LDO_MES", "LDO ATUAL"},       {"LOA_MES", "LOA ATUAL"},
};

// The lists whose elements are records. A period-14 current-account document holds its items
// under ContasCorrentes_14. A plan (initial or updated) holds its header and its content, and the
// content its legislation, summaries and programs, each a record of its own.
constexpr std::array<const char*, 16> kRecordParents = {"CONTASCORRENTES", "CONTASCORRENTES_14",
                                                        "LISTACADASTROS",  "MOVIMENTOMENSAL",
                                                        "PPAINICIAL",      "LDOINICIAL",
                                                        "LOAINICIAL",      "PPAATUALIZADO",
                                                        "LDOATUALIZADA",   "LOAATUALIZADA",
                                                        "PPACONTEUDO",     "PPACONTEUDOATUALIZADO",
                                                        "LDOCONTEUDO",     "LDOCONTEUDOATUALIZADO",
                                                        "LOACONTEUDO",     "LOACONTEUDOATUALIZADO"};

// Within a record whose name starts as the first, an element whose name starts as the second is a
// record of its own: a program's actions, an action's physical goal and financial cost of each
// year, and each budget alteration of the updated budget's table.
constexpr std::array<std::pair<const char*, const char*>, 3> kNestedRecords = {
    {{"PROGRAMA", "ACAO"}, {"ACAO", "MFCF"}, {"QUADRO", "DEMONSTRATIVO"}}};

bool isRecordParent(const QString& name) {
    return std::any_of(kRecordParents.begin(), kRecordParents.end(), [&](const char* parent) {
        return name.compare(QLatin1String(parent), Qt::CaseInsensitive) == 0;
    });
}

bool isNestedRecord(const QString& outer, const QString& name) {
    return std::any_of(kNestedRecords.begin(), kNestedRecords.end(), [&](const auto& pair) {
        return outer.startsWith(QLatin1String(pair.first), Qt::CaseInsensitive) &&
               name.startsWith(QLatin1String(pair.second), Qt::CaseInsensitive);
    });
}

// Ends a text field cut at its width: the report shows that the record goes on.
constexpr QChar kCutMark(0x2026);

// Widths of the row's text fields. The record's values and names are never cut as a whole: the
// report wraps them, so an amount or a field after a long text is always printed; a single value
// longer than kValueWidth is cut there, with the cut mark.
constexpr int kTagWidth = 80;
constexpr int kContaWidth = 20;
constexpr int kValueWidth = 200;
// A text element's value is kept up to this many characters: more than any field shows.
constexpr qsizetype kValueChars = 4096;

// A value read from the document, with where it stood for the message when it is not a number.
struct Read {
    QString text;
    QString element;
    int line = 0;
};

// What one record gives: the row values of the walk.
struct Values {
    QString corrente;
    QString campos;
    QString natInicial;
    QString natFinal;
    Read conta;
    Read entidade;
    Read saldoInicial;
    Read credito;
    Read debito;
    Read saldoFinal;

    // A blank and `text`, cut with the cut mark when longer than one value shows.
    static void append(QString& field, const QString& text) {
        field += QLatin1Char(' ');
        if (text.size() <= kValueWidth) {
            field += text;
            return;
        }
        field += QStringView(text).left(kValueWidth - 1);
        field += kCutMark;
    }

    // An amount of a register ("ValorContratoInicial") in the reports' money format, "12.345,67";
    // any other value as it stands.
    static QString shown(const QString& name, const QString& value) {
        if (!name.contains(QLatin1String("valor"), Qt::CaseInsensitive))
            return value;
        static const QRegularExpression money(QStringLiteral("^\\s*-?\\d+\\.\\d\\d\\s*$"));
        if (!money.match(value).hasMatch())
            return value;
        const std::optional<Decimal> amount = Decimal::parse(value.trimmed());
        return amount ? FORMATA_VALOR(*amount) : value;
    }

    // One element: a text element by its name and value, any other with both empty; then its
    // attributes, each in square brackets, after one blank.
    void take(const QString& name, const Read& value, const QString& attributes) {
        const auto is = [&name](const char* upper) {
            return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
        };
        if (name.isEmpty()) {
            append(corrente, {});
            append(campos, {});
        } else if (is("CONTACONTABIL"))
            conta = value;
        else if (is("NATINICIAL"))
            natInicial = value.text;
        else if (is("NATFINAL"))
            natFinal = value.text;
        else if (is("SALDOINICIAL"))
            saldoInicial = value;
        else if (is("MOVIMENTOCREDITO"))
            credito = value;
        else if (is("MOVIMENTODEBITO"))
            debito = value;
        else if (is("SALDOFINAL"))
            saldoFinal = value;
        else {
            append(corrente, shown(name, value.text));
            append(campos, name);
            if (is("ENTIDADE") || is("ENTIDADECTB"))
                entidade = value;
        }
        append(corrente, attributes);
    }
};

std::optional<Money> amount(const Read& read) {
    if (read.text.isEmpty())
        return std::nullopt;
    const auto value = Decimal::parse(read.text);
    if (!value)
        throw QrbValueError(read.element, read.line, read.text);
    return *value;
}

// A balance is a debit unless its nature says credit: debits print negative.
std::optional<Money> balance(const Read& read, const QString& nature) {
    const auto value = amount(read);
    return value && nature != QLatin1String("C") ? std::optional<Money>(-*value) : value;
}

QrbRow rowOf(const QString& tag, const Values& v) {
    QrbRow row;
    row.TAG = tag.left(kTagWidth);
    row.CAMPOS = v.campos;
    row.CONTA = v.conta.text.left(kContaWidth);
    if (!v.entidade.text.isEmpty()) {
        bool ok = false;
        row.ENTIDADE = v.entidade.text.trimmed().toInt(&ok);
        if (!ok)
            throw QrbValueError(v.entidade.element, v.entidade.line, v.entidade.text);
    }
    row.CORRENTE = v.corrente;
    row.NATINICIAL = v.natInicial.left(1);
    row.SALDOINICIAL = balance(v.saldoInicial, row.NATINICIAL);
    row.CREDI = amount(v.credito);
    row.DEBIT = amount(v.debito);
    row.NATFINAL = v.natFinal.left(1);
    row.SALDOATUAL = balance(v.saldoFinal, row.NATFINAL);
    return row;
}

QString attributeText(const std::vector<std::pair<QString, QString>>& attributes) {
    QString out;
    for (const auto& [name, value] : attributes)
        out += QStringLiteral(" [%1 = \"%2\"]").arg(name, value);
    return out;
}

// The walk's state between the parser's events: the open elements and the records being read.
class Walk {
public:
    Walk(bool contasContabeis, std::vector<QrbRow>& rows, const RowFilter& keep)
        : m_contasContabeis(contasContabeis), m_rows(rows), m_keep(keep) {}

    // Slots of rows let go by the filter while a later row was already held, in increasing order.
    const std::vector<std::size_t>& leftBehind() const { return m_leftBehind; }

    void start(const xml::StartTag& tag) {
        if (!m_open.empty() && !m_open.back().holdsElements)
            holdsElements(m_open.size() - 1);
        m_open.push_back({tag.name, attributeText(tag.attributes), tag.line, {}, false, false});
    }

    void text(QStringView piece) {
        Open& top = m_open.back();
        if (!top.holdsElements && top.text.size() < kValueChars)
            top.text += piece.left(kValueChars - top.text.size());
    }

    void end() {
        Open top = std::move(m_open.back());
        m_open.pop_back();
        // A value belongs to the innermost record: a program's row does not repeat its actions'.
        if (!top.holdsElements && !m_records.empty())
            m_records.back().values.take(top.name, {top.text, top.name, top.line}, top.attributes);
        if (top.record) {
            Record record = std::move(m_records.back());
            m_records.pop_back();
            QrbRow row = rowOf(top.name, record.values);
            m_carried = std::move(record.values);
            if (m_keep && !m_keep(row)) {
                // Let go at once, so that memory holds only the rows the report prints.
                if (record.slot + 1 == m_rows.size())
                    m_rows.pop_back();
                else
                    m_leftBehind.push_back(record.slot);
                return;
            }
            // Names, accounts and natures repeat from row to row: one copy of each is held.
            for (QString* field : {&row.TAG, &row.CAMPOS, &row.CONTA, &row.NATINICIAL, &row.NATFINAL})
                *field = *m_shared.insert(*field);
            m_rows[record.slot] = std::move(row);
        }
    }

private:
    struct Open {
        QString name;
        QString attributes;
        int line = 0;
        QString text;
        bool holdsElements = false;
        bool record = false;
    };
    struct Record {
        Values values;
        size_t slot; // its row, kept in the document's order among nested records
        QString name;
    };

    // The element at `at` turns out to hold elements: a record when its parent is a list.
    void holdsElements(size_t at) {
        Open& element = m_open[at];
        element.holdsElements = true;
        // A list is no record itself; its elements are.
        const bool listed = at > 0 && isRecordParent(m_open[at - 1].name) && !isRecordParent(element.name);
        if (listed || (!m_records.empty() && isNestedRecord(m_records.back().name, element.name))) {
            element.record = true;
            Values values;
            if (m_contasContabeis) {
                values.conta = m_carried.conta;
                values.entidade = m_carried.entidade;
            }
            m_records.push_back({std::move(values), m_rows.size(), element.name});
            m_rows.emplace_back();
        }
        if (!m_records.empty())
            m_records.back().values.take({}, {}, element.attributes);
    }

    bool m_contasContabeis;
    std::vector<QrbRow>& m_rows;
    const RowFilter& m_keep;
    QSet<QString> m_shared;
    std::vector<std::size_t> m_leftBehind;
    std::vector<Open> m_open;
    std::vector<Record> m_records;
    Values m_carried;
};

} // namespace

std::optional<ReportKind> reportKindOf(const QString& schemaReference) {
    const QString upper = schemaReference.toUpper();
    for (const auto& row : kReportKinds)
        if (upper.contains(QLatin1String(row.contains)))
            return row.kind;
    return std::nullopt;
}

DocumentMarks documentMarks(const XmlIndex& index) {
    return {index.schemaReference(), index.rootName(), index.rootNamespace()};
}

std::optional<ReportKind> reportKindOf(const DocumentMarks& marks) {
    if (const auto kind = reportKindOf(marks.schemaReference))
        return kind;
    // A document naming another of the court's schemas is of that kind, whatever its root.
    if (schemaKindOf(marks.schemaReference))
        return std::nullopt;
    for (const auto& row : kReportRoots) {
        if (!marks.rootNamespace.isEmpty() &&
            marks.rootNamespace != xml::courtNamespace(QString::fromLatin1(row.area)))
            continue;
        for (const char* suffix : kRootSuffixes)
            if (marks.rootName == QString::fromLatin1(row.root) + QLatin1String(suffix))
                return row.kind;
    }
    return std::nullopt;
}

QString planningTypeOf(const QString& fileName) {
    const QString upper = QFileInfo(fileName).fileName().toUpper();
    QString type;
    for (const auto& row : kPlanningTypes)
        if (upper.contains(QLatin1String(row.contains)))
            type = QString::fromLatin1(row.type);
    return type;
}

QrbValueError::QrbValueError(QString element, int line, QString text)
    : std::runtime_error("not a number: " + element.toStdString()), m_element(std::move(element)),
      m_line(line), m_text(std::move(text)) {}

QString QrbValueError::message() const {
    return QStringLiteral("O valor \"%1\" do elemento %2 (LINHA:%3) não é um número!")
        .arg(m_text.left(60), m_element)
        .arg(m_line);
}

std::optional<std::vector<QrbRow>> LE_NO_XML(const QByteArray& text, bool contasContabeis,
                                             WorkProgress* progress, const RowFilter& keep) {
    std::vector<QrbRow> rows;
    Walk walk(contasContabeis, rows, keep);
    xml::StreamOptions options;
    options.onStartTag = [&walk](const xml::StartTag& tag) {
        walk.start(tag);
        return true;
    };
    options.onText = [&walk](QStringView piece) { walk.text(piece); };
    options.onEndTag = [&walk] { walk.end(); };
    if (progress)
        options.progress = [progress](qint64 done, qint64 total) {
            progress->done = done;
            progress->total = total;
            return !progress->cancelRequested;
        };
    const xml::StreamResult read = xml::readXmlStream(text, options);
    if (read.cancelled)
        return std::nullopt;
    if (read.problem)
        throw xml::XmlRefused(*read.problem);
    // Inner records end before their outer one: the slots let go come in any order.
    std::vector<std::size_t> gone = walk.leftBehind();
    std::sort(gone.begin(), gone.end());
    std::size_t next = 0;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (next < gone.size() && gone[next] == r) {
            ++next;
            continue;
        }
        if (kept != r)
            rows[kept] = std::move(rows[r]);
        ++kept;
    }
    rows.resize(kept);
    rows.shrink_to_fit();
    return rows;
}

void orderRows(std::vector<QrbRow>& rows, const std::vector<QrbKey>& keys) {
    std::stable_sort(rows.begin(), rows.end(), [&keys](const QrbRow& a, const QrbRow& b) {
        for (const QrbKey key : keys)
            if (const int c = QString::compare(a.*key, b.*key); c != 0)
                return c < 0;
        return false;
    });
}

std::optional<DataReportPlan> chooseDataReport(const QString& fileName, const DocumentMarks& marks,
                                               UserInteraction& ui) {
    if (!QFileInfo(fileName).isFile()) {
        ui.warning(QStringLiteral("Arquivo não encontrado ") + fileName + QLatin1Char('!'));
        return std::nullopt;
    }
    const auto kind = reportKindOf(marks);
    if (!kind) {
        ui.warning(QStringLiteral("O arquivo ") + fileName + QStringLiteral(" não é do tipo esperado!"));
        return std::nullopt;
    }
    DataReportPlan plan{*kind, ViewerReport::CADASTROS, {}, {}};
    switch (*kind) {
    case ReportKind::Cadastros:
        plan.order = {&QrbRow::TAG, &QrbRow::CAMPOS, &QrbRow::CORRENTE};
        break;
    case ReportKind::ContasCorrentes: {
        const int pressed = ui.askChoice(
            MessageIcon::Information, QStringLiteral("AUDESP"),
            QStringLiteral("Agrupar relatório por...\r"
                           "CONTA - Agrupa as informações das contas correntes por CONTA do Plano!\r"
                           "TAG - Agrupa as informações das contas correntes por TIPO de Conta Corrente!"),
            {QStringLiteral("&CONTA"), QStringLiteral("&TAG"), QStringLiteral("&Cancelar")});
        if (pressed == 0) {
            plan.layout = ViewerReport::RELATORIO_CONTA;
            plan.order = {&QrbRow::CONTA};
        } else if (pressed == 1) {
            plan.layout = ViewerReport::RELATORIO_TAG;
            plan.order = {&QrbRow::TAG, &QrbRow::CAMPOS, &QrbRow::CORRENTE};
        } else {
            return std::nullopt;
        }
        break;
    }
    case ReportKind::ContasContabeis:
        plan.layout = ViewerReport::CONTA_CONTABIL;
        plan.order = {&QrbRow::CONTA};
        break;
    case ReportKind::Planejamento:
        plan.layout = ViewerReport::PLANEJAMENTO;
        // In the document's order: each action and goal follows its program.
        plan.order = {};
        plan.planningType = planningTypeOf(fileName);
        break;
    }
    return plan;
}

bool listedInTrialBalance(const QrbRow& row) {
    const auto nonZero = [](const std::optional<Money>& m) { return m && !m->isZero(); };
    return nonZero(row.SALDOATUAL) || nonZero(row.DEBIT) || nonZero(row.CREDI);
}

std::optional<report::Report> makeDataReport(const DataReportPlan& plan, QByteArray text,
                                             UserInteraction& ui) {
    const bool contasContabeis = plan.kind == ReportKind::ContasContabeis;
    std::optional<std::vector<QrbRow>> rows;
    // Counted on the worker, read once it is done.
    qint64 leftOut = 0;
    const RowFilter listed = [&leftOut](const QrbRow& row) {
        const bool keep = listedInTrialBalance(row);
        // A line of the trial balance with every amount zero, not a record without amounts.
        if (!keep && (row.SALDOATUAL || row.DEBIT || row.CREDI))
            ++leftOut;
        return keep;
    };
    try {
        ui.runWork(QStringLiteral("Montando relatório..."), [&](WorkProgress& progress) {
            rows = LE_NO_XML(text, contasContabeis, &progress, contasContabeis ? listed : RowFilter());
        });
    } catch (const xml::XmlRefused& e) {
        ui.warning(xml::invalidFileMessage(e.problem()));
        return std::nullopt;
    } catch (const QrbValueError& e) {
        ui.warning(e.message());
        return std::nullopt;
    }
    // The text is let go before the report's data set is made (when the caller gave it up).
    text = QByteArray();
    if (!rows)
        return std::nullopt;
    orderRows(*rows, plan.order);
    report::Report report = report::viewerReport(plan.layout, std::move(*rows), plan.planningType);
    // What the trial balance holds and the report does not list is said on it.
    if (leftOut > 0)
        report.definition.notes
            << (leftOut == 1
                    ? QStringLiteral("Não listada: 1 linha do balancete sem saldo e sem movimento "
                                     "(saldo final, débitos e créditos zerados).")
                    : QStringLiteral("Não listadas: %1 linhas do balancete sem saldo e sem movimento "
                                     "(saldo final, débitos e créditos zerados).")
                          .arg(leftOut));
    return report;
}

std::optional<report::Report> buildDataReport(const QString& fileName, QByteArray text,
                                              const DocumentMarks& marks, UserInteraction& ui) {
    const auto plan = chooseDataReport(fileName, marks, ui);
    if (!plan)
        return std::nullopt;
    return makeDataReport(*plan, std::move(text), ui);
}

} // namespace audesp::xmlviewer
