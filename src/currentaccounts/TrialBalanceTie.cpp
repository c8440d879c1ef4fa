#include "currentaccounts/TrialBalanceTie.h"

#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Decimal.h"
#include "core/text/Utils.h"
#include "currentaccounts/Driver.h"
#include "currentaccounts/KindDescription.h"
#include "currentaccounts/Kinds.h"
#include "generation/RunContext.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace audesp::currentaccounts {

namespace {

constexpr int kMostLines = 100;

// An account's four figures, the balances signed (debit nature positive).
struct Figures {
    Decimal opening, debit, credit, closing;

    Figures& operator+=(const Figures& other) {
        opening += other.opening;
        debit += other.debit;
        credit += other.credit;
        closing += other.closing;
        return *this;
    }
    bool operator==(const Figures&) const = default;
};

// An element's leaves: its own children by name, and every leaf below it by name (the first met).
struct Leaves {
    QHash<QString, QString> direct;
    QHash<QString, QString> any;
};

// Reads the element the reader stands on to its end.
Leaves readLeaves(QXmlStreamReader& reader) {
    Leaves leaves;
    int depth = 0;
    QString name;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            name = reader.name().toString();
            text.clear();
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            if (depth == 0)
                break;
            if (!name.isEmpty()) {
                const QString value = text.trimmed();
                if (depth == 1 && !leaves.direct.contains(name))
                    leaves.direct.insert(name, value);
                if (!leaves.any.contains(name))
                    leaves.any.insert(name, value);
            }
            name.clear();
            --depth;
        }
    }
    return leaves;
}

Decimal amount(const Leaves& leaves, const char* element) {
    return Decimal::parse(leaves.any.value(QString::fromLatin1(element))).value_or(Decimal());
}

Figures figuresOf(const Leaves& leaves) {
    const auto balance = [&](const char* value, const char* nature) {
        const Decimal a = amount(leaves, value);
        return leaves.any.value(QString::fromLatin1(nature)).trimmed() == u"C" ? -a : a;
    };
    return {balance("SaldoInicial", "NatInicial"), amount(leaves, "MovimentoDebito"),
            amount(leaves, "MovimentoCredito"), balance("SaldoFinal", "NatFinal")};
}

// A closing period's element names carry "_13" or "_14".
QString withoutClosingSuffix(QString name) {
    if (name.endsWith(u"_13") || name.endsWith(u"_14"))
        name.chop(3);
    return name;
}

struct Line {
    QString entity;
    QString account;
    Figures figures;
};

std::vector<Line> trialBalanceLines(const QByteArray& document) {
    std::vector<Line> lines;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && withoutClosingSuffix(reader.name().toString()) == u"MovimentoMensal") {
            const Leaves leaves = readLeaves(reader);
            lines.push_back({leaves.any.value(QStringLiteral("EntidadeCtb")),
                             leaves.any.value(QStringLiteral("ContaContabil")), figuresOf(leaves)});
        }
    }
    return lines;
}

struct Item {
    QString tag;
    bool byEntity = false;
    QString entity;
    QString orgao; // a budget body's item: the court code of its body
    QString account;
    Figures figures;
};

// The items under the detail's list of current accounts (the root's second level).
std::vector<Item> detailItems(const QByteArray& document) {
    std::vector<Item> items;
    QXmlStreamReader reader(document);
    int depth = 0;
    bool inList = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (depth-- == 2)
                inList = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (depth == 2) {
            inList = withoutClosingSuffix(reader.name().toString()) == u"ContasCorrentes";
        } else if (depth == 3 && inList) {
            Item item;
            item.tag = withoutClosingSuffix(reader.name().toString());
            const Leaves leaves = readLeaves(reader);
            --depth; // its end was read
            item.byEntity = leaves.direct.contains(QStringLiteral("Entidade"));
            item.entity = leaves.direct.value(QStringLiteral("Entidade"));
            item.orgao = leaves.any.value(QStringLiteral("Orgao"));
            item.account = leaves.direct.value(QStringLiteral("ContaContabil"));
            item.figures = figuresOf(leaves);
            items.push_back(std::move(item));
        }
    }
    return items;
}

QString figuresText(const Figures& f) {
    const auto balance = [](const Decimal& d) {
        return FORMATA_VALOR(d < Decimal() ? -d : d) +
               (d < Decimal() ? QStringLiteral(" C") : QStringLiteral(" D"));
    };
    return QStringLiteral("saldo inicial ") + balance(f.opening) + QStringLiteral(", débitos ") +
           FORMATA_VALOR(f.debit) + QStringLiteral(", créditos ") + FORMATA_VALOR(f.credit) +
           QStringLiteral(", saldo final ") + balance(f.closing);
}

} // namespace

QHash<QString, QString> courtChartKinds(const QString& file) {
    QHash<QString, QString> kinds;
    if (!QFileInfo::exists(file))
        return kinds;
    try {
        ClientDataSet chart(QStringLiteral("PLANO_AUDESP"));
        chart.loadFromFile(file);
        for (chart.first(); !chart.eof(); chart.next()) {
            const QString markers = chart.fieldByName(QStringLiteral("CONTACORRENTE")).asString().trimmed();
            if (!markers.isEmpty())
                kinds.insert(chart.fieldByName(QStringLiteral("CONTA")).asString().trimmed(), markers);
        }
    } catch (const DataSetFileError&) {
        kinds.clear();
    }
    return kinds;
}

QStringList tieDetailWithTrialBalance(FbAttachment& db, const generation::RunContext& context,
                                      const generation::WrittenDocument& trialBalance,
                                      const generation::WrittenDocument& detail,
                                      const QHash<QString, QString>& courtKinds) {
    const std::vector<Item> itemsOfDetail = detailItems(detail.bytes);
    // The kinds the detail was asked for, by element. A detail this run did not make (the one in
    // the folder beside a trial balance sent alone) was asked for the parts it carries items of.
    const bool madeHere = context.choices.ticked(generation::Item::ContaCorrente);
    QSet<QString> carried;
    if (!madeHere)
        for (const Item& item : itemsOfDetail)
            carried.insert(item.tag);
    QHash<QString, int> ticked;
    for (int part = 1; part <= generation::kPartCount; ++part) {
        if (madeHere && !context.choices.parts[static_cast<std::size_t>(part - 1)])
            continue;
        const std::vector<const KindDescription*> kinds = kindsOfPart(part);
        if (!madeHere && std::none_of(kinds.begin(), kinds.end(), [&](const KindDescription* kind) {
                return carried.contains(QString::fromUtf8(kind->itemTag));
            }))
            continue;
        for (const KindDescription* kind : kinds)
            ticked.insert(QString::fromUtf8(kind->itemTag), kind->number);
    }
    // The kinds the chart gives each account.
    QHash<QString, QString> markers;
    {
        FbTransaction tr = db.beginRead();
        FbStatement st(tr, Sql("SELECT BALCO, ESPECIFIC FROM CONPLA_TCE"));
        FbResultSet rs = st.open();
        while (rs.next())
            markers.insert(rs.asString(0).trimmed(), rs.isNull(1) ? QString() : rs.asString(1));
    }
    const auto marked = [](const QString& given, int number) {
        return given.contains(QStringLiteral("(%1)").arg(number));
    };
    const auto covers = [&](int number, const QString& account) {
        return marked(markers.value(account), number) || marked(courtKinds.value(account), number);
    };

    const bool joint = context.pacoteConjunto();
    // The entities whose trial balance of the month was loaded from their own documents: their
    // lines and items are compared as loaded, every kind by the court code its items name (their
    // entity's or their budget body's, which is the entity's own in its document).
    QSet<QString> loaded;
    if (joint) {
        FbTransaction tr = db.beginRead();
        FbStatement st(tr, Sql("SELECT DISTINCT ENTIDADE_AUDESP FROM CONPLA_TCE_MES WHERE MES = ? AND "
                               "ENTIDADE_AUDESP IS NOT NULL",
                               std::int32_t(context.month())));
        FbResultSet rs = st.open();
        while (rs.next())
            loaded.insert(QString::number(rs.asInt(0)));
    }

    using Key = std::tuple<QString, QString, QString>; // element, entity (empty: all), account
    std::map<Key, Figures> items;
    QSet<QString> byEntity;
    QSet<QString> withItems;
    for (const Item& item : itemsOfDetail) {
        withItems.insert(item.tag);
        if (item.byEntity)
            byEntity.insert(item.tag);
        QString owner = item.entity;
        if (joint) {
            const QString& code = item.byEntity ? item.entity : item.orgao;
            if (loaded.contains(code))
                owner = code;
            else if (!item.byEntity)
                continue;
        }
        items[{item.tag, owner, item.account}] += item.figures;
    }
    // The joint trial balance adds the municipality's consolidation under entity 0 to every
    // entity's own lines: the items are the entities' own. The final closing's trial balance keeps
    // accounts the detail leaves to the closing (their balances kept, not detailed): there only the
    // accounts the detail carries are compared.
    QSet<QString> detailed;
    for (const auto& [key, figures] : items)
        detailed.insert(std::get<2>(key));
    const bool finalClosing = context.month() == 14;
    std::map<Key, Figures> lines;
    QStringList out;
    int differences = 0;
    const auto tell = [&](const QString& line) {
        if (++differences <= kMostLines)
            out << line;
    };
    QSet<QString> unmarked; // accounts named for the year's chart lacking the court's kinds
    for (const Line& line : trialBalanceLines(trialBalance.bytes)) {
        if ((joint && line.entity == u"0") || (finalClosing && !detailed.contains(line.account)))
            continue;
        const bool wasLoaded = joint && loaded.contains(line.entity);
        // A loaded entity's detail is its own: what the year's chart lost is named as the chart's.
        const QString unmarkedKey = wasLoaded ? line.account + QLatin1Char('/') + line.entity : line.account;
        if (!unmarked.contains(unmarkedKey)) {
            QStringList lacking;
            for (auto it = ticked.constBegin(); it != ticked.constEnd(); ++it)
                if (marked(courtKinds.value(line.account), it.value()) &&
                    !marked(markers.value(line.account), it.value()))
                    lacking << QStringLiteral("(%1)").arg(it.value());
            if (!lacking.isEmpty()) {
                lacking.sort();
                unmarked.insert(unmarkedKey);
                tell(QStringLiteral("ERRO: O plano de contas do Tribunal (PLANO_AUDESP.XML) dá à conta ") +
                     line.account + QStringLiteral(" a conta corrente ") + courtKinds.value(line.account) +
                     QStringLiteral(", e o plano de contas do exercício (CONPLA_TCE.ESPECIFIC) ") +
                     (markers.value(line.account).trimmed().isEmpty()
                          ? QStringLiteral("nenhuma")
                          : QStringLiteral("só ") + markers.value(line.account).trimmed()) +
                     (wasLoaded
                          ? QStringLiteral(": o plano de contas do exercício perdeu ") +
                                lacking.join(QStringLiteral(", ")) +
                                QStringLiteral(", de que precisa a linha da entidade ") + line.entity +
                                QStringLiteral(", carregada de seus arquivos")
                          : QStringLiteral(": o detalhamento das contas correntes (") + detail.name +
                                QStringLiteral(") não a detalha em ") + lacking.join(QStringLiteral(", "))) +
                     QStringLiteral(". Corrija o plano de contas do exercício e gere de novo."));
            }
        }
        for (auto it = ticked.constBegin(); it != ticked.constEnd(); ++it) {
            if (!covers(it.value(), line.account))
                continue;
            // A kind with no item names no entity either way: its lines are compared by entity. A
            // budget body's items of several computed entities cannot be told apart: the joint
            // package compares the kinds whose items name their entity.
            const bool perEntity = wasLoaded || byEntity.contains(it.key()) || !withItems.contains(it.key());
            if (joint && !perEntity)
                continue;
            lines[{it.key(), perEntity ? line.entity : QString(), line.account}] += line.figures;
        }
    }
    std::set<Key> keys;
    for (const auto& [key, figures] : items)
        keys.insert(key);
    for (const auto& [key, figures] : lines)
        keys.insert(key);
    for (const Key& key : keys) {
        const auto item = items.find(key);
        const auto line = lines.find(key);
        const Figures inDetail = item == items.end() ? Figures{} : item->second;
        const Figures inBalance = line == lines.end() ? Figures{} : line->second;
        if (inDetail == inBalance)
            continue;
        const auto& [tag, entity, account] = key;
        tell(QStringLiteral("ERRO: O detalhamento das contas correntes (") + detail.name +
             QStringLiteral(") não confere com o balancete (") + trialBalance.name +
             QStringLiteral(") na conta ") + account +
             (entity.isEmpty() ? QString() : QStringLiteral(", entidade ") + entity) + QStringLiteral(", ") +
             tag + QStringLiteral(": os itens somam ") + figuresText(inDetail) +
             QStringLiteral("; o balancete traz ") + figuresText(inBalance) + QLatin1Char('.'));
    }
    if (differences > kMostLines)
        out << QStringLiteral("ERRO: ... e mais %1 diferenças entre o detalhamento e o balancete.")
                   .arg(differences - kMostLines);
    return out;
}

generation::PackageTie packageTie(QString courtChartFile) {
    return [courtChartFile = std::move(courtChartFile)](
               FbAttachment& db, const generation::RunContext& context,
               const generation::WrittenDocument& trialBalance, const generation::WrittenDocument& detail) {
        return tieDetailWithTrialBalance(db, context, trialBalance, detail, courtChartKinds(courtChartFile));
    };
}

} // namespace audesp::currentaccounts
