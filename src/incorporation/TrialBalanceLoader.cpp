#include "bindings/BalanceteContabil.h"
#include "incorporation/RegisterLoaders.h"

#include <iterator>
#include <optional>
#include <stdexcept>

namespace audesp::incorporation {
namespace {

namespace bcg = xml::contascontabeis;
using Cc = bcg::TXMLCodigoContabil_t;
using Mc = bcg::TXMLMovimentoContabil_t;

// The amounts of a line and the columns they fill, as the court writes them: with a point, no sign.
struct AmountLeaf {
    RowHandle row;
    const char* column;
};
constexpr AmountLeaf kAmounts[] = {
    {&Mc::SaldoInicialRow, "SALDO_INICIAL"},
    {&Mc::MovimentoCreditoRow, "CREDI"},
    {&Mc::MovimentoDebitoRow, "DEBIT"},
    {&Mc::SaldoFinalRow, "SALDO_FINAL"},
};

// NUMERIC(18,4): the amounts of CONPLA_TCE_MES.
constexpr int kAmountDigits = 18;
constexpr int kAmountPlaces = 4;

// One account line of the trial balance: every one of its eight values must be there, or the line
// (and with it the file) is refused; a line never runs into the next record.
StagedRow loadLine(const xml::BoundElement& record, const RecordContext&) {
    StagedRow row;
    // Every element of the line by its row, the line read once.
    std::vector<std::pair<const xml::ElementDecl*, xml::BoundElement>> elements = record.members();
    for (const auto& group : record.members())
        for (auto& member : group.second.members())
            elements.push_back(std::move(member));
    const auto element = [&elements](RowHandle leaf) {
        for (const auto& [r, e] : elements)
            if (r == &leaf())
                return e;
        return xml::BoundElement();
    };
    const auto refuse = [&row](const xml::BoundElement& where, const QString& why) {
        if (row.refusal.isEmpty())
            row.refusal = QStringLiteral("Linha %1, %2: %3").arg(where.line()).arg(where.name(), why);
    };
    // The leaf's text, trimmed; a missing or empty leaf refuses the line.
    const auto value = [&](RowHandle leaf) -> std::optional<QString> {
        const xml::BoundElement found = element(leaf);
        const QString text = found.isNull() ? QString() : found.text().trimmed();
        if (text.isEmpty()) {
            refuse(found.isNull() ? record : found,
                   QStringLiteral("falta o valor de ") + QString::fromUtf8(leaf().tag));
            return std::nullopt;
        }
        return text;
    };

    if (const auto entidade = value(&Cc::EntidadeCtbRow)) {
        bool numero = false;
        const std::int32_t codigo = entidade->toInt(&numero);
        if (numero)
            row.entidadeAudesp = codigo;
        else
            refuse(element(&Cc::EntidadeCtbRow),
                   QStringLiteral("\"%1\" não é um código de entidade").arg(*entidade));
    }
    if (const auto account = value(&Cc::ContaContabilRow)) {
        if (const QString why = accountRefusal(*account); !why.isEmpty())
            refuse(element(&Cc::ContaContabilRow), why);
        else {
            row.set(QStringLiteral("BALCO"), *account);
            row.origins.emplace_back(QStringLiteral("BALCO"), ValueOrigin{element(&Cc::ContaContabilRow)});
        }
    }
    // The column keeps 14 digits and four places: anything else would not be the number written.
    std::optional<Decimal> amounts[std::size(kAmounts)];
    for (std::size_t i = 0; i < std::size(kAmounts); ++i) {
        const AmountLeaf& leaf = kAmounts[i];
        const auto text = value(leaf.row);
        if (!text)
            continue;
        const AmountRead amount = readUnsignedAmount(*text, kAmountDigits, kAmountPlaces);
        if (!amount.value) {
            refuse(element(leaf.row), amount.why);
            continue;
        }
        amounts[i] = *amount.value;
        row.set(QString::fromLatin1(leaf.column), *amount.value);
    }
    // Only "D" and "C" say which side a balance is on; any other letter would be read as debit.
    const auto nature = [&](RowHandle leaf) {
        const QString text = value(leaf).value_or(QString());
        if (const QString why = natureRefusal(text); !text.isEmpty() && !why.isEmpty())
            refuse(element(leaf), why);
        return text;
    };
    row.natInicial = nature(&Mc::NatInicialRow);
    row.natFinal = nature(&Mc::NatFinalRow);
    // The documents write a line's closing balance from its other figures: one that does not follow
    // from them would go out as another figure than the file's.
    if (row.refusal.isEmpty() && amounts[0] && amounts[1] && amounts[2] && amounts[3])
        if (const QString why = closingRefusal(*amounts[0], row.natInicial, *amounts[1], *amounts[2],
                                               *amounts[3], row.natFinal);
            !why.isEmpty())
            refuse(element(&Mc::SaldoFinalRow), why);
    return row;
}

} // namespace

void addTrialBalanceLoader(RecordLoaders& loaders) {
    loaders.add(&bcg::TXMLBalanceteContabilGeral_t::MovimentoMensalRow, &loadLine);
}

} // namespace audesp::incorporation
