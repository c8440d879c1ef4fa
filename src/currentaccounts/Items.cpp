/*
 * Turns the staged rows of one kind for the month into XML items under the document's list of
 * current accounts, one item per row. The rows must be staged first, since the query here is the
 * only source of the values. The kind's element table drives each item: it names the tag, the
 * columns and the way to write them, and the account and its movement close the item. Bad values
 * are logged and raise the kind's error flag, yet writing goes on, so one pass reports the
 * problems of every row.
 */
#include "currentaccounts/GeneratorSteps.h"

#include "bindings/ContasCorrentes.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "currentaccounts/LoadedItems.h"
#include "currentaccounts/RunState.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

namespace audesp::currentaccounts::steps {

namespace {

using namespace audesp::xml::contascorrentes;

// An item of any kind, filled by its tags in the order of its table.
class ItemWriter : public xml::TXMLNode {
public:
    using TXMLNode::TXMLNode;
    using TXMLNode::writeInteger;
    using TXMLNode::writeText;
    // The caller names the element's type, so the functions below can choose it at run time from a
    // row's value or from the schema.
    template <class T> T child(const char* tag) { return complexChild<T>(tag); }
};

// The type code picks which one of four child elements is created, and type and number are then
// set on it alike. "02" gives CPF; a code that is not exactly "01", "02" or "03", such as "1" or
// an empty one, gives InscricaoGenerica.
void writeCredor(ItemWriter& item, const char* tag, const QString& tipo, const QString& numero) {
    auto credor = item.child<TXMLIdentificacao_t_gen>(tag);
    const auto fill = [&](auto identificacao) {
        identificacao.setTipo(tipo);
        identificacao.setNumero(numero);
    };
    if (tipo == u"01")
        fill(credor.CNPJ());
    else if (tipo == u"02")
        fill(credor.CPF());
    else if (tipo == u"03")
        fill(credor.IdentificacaoEspecial());
    else
        fill(credor.InscricaoGenerica());
}

// A commitment's, an agreement's or a contract's number and year, under the type the item's
// schema gives the element.
void writeNumberYear(ItemWriter& item, const char* tag, const QString& numero, const QString& ano) {
    // Generic, so that one body serves the three element types chosen below.
    const auto fill = [&](auto number) {
        number.setNumero(numero);
        number.setAno(ano);
    };
    // The same tag can have a different type from one kind's item to another, so the type is
    // looked up in this item's own declaration. Types are compared by the address of their
    // declaration; one that is neither agreement nor contract is written as a commitment.
    const xml::TypeOf type = xml::detail::memberRow(item.element(), tag).type;
    if (type == &TXMLNumeroConvenio_t_gen::typeDecl)
        fill(item.child<TXMLNumeroConvenio_t_gen>(tag));
    else if (type == &TXMLNumeroContrato_t_gen::typeDecl)
        fill(item.child<TXMLNumeroContrato_t_gen>(tag));
    else
        fill(item.child<TXMLNumeroEmpenho_t_gen>(tag));
}

} // namespace

// The flag is only ever raised here, so an error noted by an earlier step stays noted. With no
// staged rows the list gets no items.
void emitItems(const KindDescription& kind, GeneratorEnv& env, bool& comErro) {
    const RunState& s = env.state;
    Sql select =
        "SELECT A.* FROM " + Sql::identifier(QString::fromUtf8(kind.table)) + " A WHERE " + itemsOfMonth(s);
    // A joint package takes the rows of several entities and interleaves them by CODIGO. Otherwise
    // one entity is fixed by the condition, so the order comes down to CODIGO as well.
    if (s.pacoteConjunto)
        select += " AND " + jointItemCondition(s) + " ORDER BY A.CODIGO";
    else
        select +=
            Sql(" AND A.ENTIDADE_DURV = ? ORDER BY A.ENTIDADE_DURV, A.CODIGO", std::int32_t(s.stagingEntity));
    ClientDataSet rows(QStringLiteral("CdsConjunto"));
    openQuery(rows, env.run.db, select);

    xmlNode* list = s.contasCorrentes.element();
    // Looked up once, as every row of the kind becomes the same type of item.
    const xml::ElementDecl& row = xml::detail::memberRow(list, kind.itemTag, kind.itemType);
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        const auto text = [&](const char* column) {
            return r.fieldByName(QString::fromUtf8(column)).asString();
        };
        // An empty column is 0.
        const auto integer = [&](const char* column) {
            return r.fieldByName(QString::fromUtf8(column)).asInteger();
        };
        // The item joins the list before its values are checked, so a row with refused values
        // still leaves an item behind.
        ItemWriter item(xml::detail::createChild(list, row));
        // A value the element cannot take as it is would go out as typed: it is told.
        const auto refused = [&](const char* tag, const QString& value, const QString& why) {
            // Only reports; the caller goes on to write the value. For account 1234 and month 13
            // the line reads, after the kind's prefix: CONTA 1234, the tag, "13" NÃO É UM MÊS.
            env.run.log.addError(QString::fromUtf8(kind.fieldPrefix) + QStringLiteral("CONTA ") +
                                 text("CONTACONTABIL") + QStringLiteral(": ") + QString::fromUtf8(tag) +
                                 QStringLiteral(" \"") + value + QStringLiteral("\" ") + why);
            comErro = true;
        };
        const auto padded = [&](const char* tag, const QString& value) {
            // " 12" is told, but a value of blanks alone is not: it counts as empty.
            if (value.trimmed() != value && !value.trimmed().isEmpty())
                refused(tag, value, QStringLiteral("COM BRANCOS EM VOLTA"));
        };
        for (const ItemElement& e : kind.elements) {
            // Tested before the columns are read, so an element outside the run's form causes
            // neither output nor error lines.
            if (!inForm(e.when, kind, s))
                continue;
            const QString value = text(e.column);
            if (e.emptyLine && value.trimmed().isEmpty()) {
                env.run.log.addError(QString::fromUtf8(e.emptyLine));
                env.run.log.addError(QString());
                comErro = true;
            }
            switch (e.kind) {
            case ElementKind::Integer:
                item.writeInteger(e.tag, integer(e.column));
                break;
            case ElementKind::Month: {
                // An empty month is told where it is staged.
                const int month = integer(e.column);
                // An empty month passes without a line and is written as 0; "0" and "13" are both
                // refused.
                if (!value.trimmed().isEmpty() && (month < 1 || month > 12))
                    refused(e.tag, value, QStringLiteral("NÃO É UM MÊS"));
                item.writeInteger(e.tag, month);
                break;
            }
            case ElementKind::Text:
                padded(e.tag, value);
                item.writeText(e.tag, value);
                break;
            case ElementKind::OptionalText:
                padded(e.tag, value);
                // Blank values leave the element out, whereas the Text case passes them on.
                if (!value.trimmed().isEmpty())
                    item.writeText(e.tag, value);
                break;
            case ElementKind::ApplicationCode:
                if (!value.trimmed().isEmpty()) {
                    const AdjustedCode adjusted = AJUSTA_CODIGO_264_265(value);
                    if (!adjusted.ok()) {
                        env.run.log.addError(QString::fromUtf8(kind.fieldPrefix) + adjusted.error);
                        comErro = true;
                    }
                    // When the adjustment fails, the staged value goes out unchanged beside its
                    // error line.
                    item.writeText(e.tag, adjusted.ok() ? adjusted.code : value);
                }
                break;
            case ElementKind::Credor: {
                // CNPJ, CPF and the special identification are numbers.
                const QString numero = text(e.secondColumn);
                padded(e.tag, numero);
                // Compared with the trimmed number, so blanks around it are told once, by the
                // check above. Other types are let through, as their numbers may hold letters.
                if ((value == u"01" || value == u"02" || value == u"03") &&
                    APENAS_DIGITOS(numero) != numero.trimmed())
                    refused(e.tag, numero, QStringLiteral("NÃO É UM NÚMERO"));
                writeCredor(item, e.tag, value, numero);
                break;
            }
            case ElementKind::Budget: {
                auto budget = item.child<TXMLEntidadeOrcamentaria_t_gen>(e.tag);
                budget.setOrgao(integer(e.column));
                budget.setUO(integer(e.secondColumn));
                budget.setUE(integer(e.thirdColumn));
                break;
            }
            case ElementKind::NumberYear:
                padded(e.tag, value);
                // The suite numbers its commitments: "12a" is a typing slip, not a number to send.
                if (xml::detail::memberRow(item.element(), e.tag).type ==
                        &TXMLNumeroEmpenho_t_gen::typeDecl &&
                    !value.trimmed().isEmpty() && APENAS_DIGITOS(value) != value.trimmed())
                    refused(e.tag, value, QStringLiteral("NÃO É UM NÚMERO"));
                writeNumberYear(item, e.tag, value, text(e.secondColumn));
                break;
            // Here the main column holds the number and the second one the type, the reverse of
            // Credor.
            case ElementKind::Act: {
                auto act = item.child<TXMLLegislacaoMunicipal_t_aux>(e.tag);
                act.setTipo(text(e.secondColumn));
                act.setNumero(value);
                break;
            }
            case ElementKind::Bidding:
                // The code decides for the whole element: when it is blank, the bidding number is
                // not written either.
                if (!value.trimmed().isEmpty()) {
                    auto bidding = item.child<TXMLDespesaComLicitacao_t_aux>(e.tag);
                    bidding.setCodigoComLicitacao(value);
                    bidding.setNumeroLicitacao(text(e.secondColumn));
                }
                break;
            }
        }
        item.writeText("ContaContabil", text("CONTACONTABIL"));
        auto movimento = item.child<TXMLMovimentoContabil_t>("MovimentoContabil");
        const auto amount = [&](const char* column) {
            return r.fieldByName(QString::fromUtf8(column)).asDecimal();
        };
        movimento.setSaldoInicial(amount("SALDOINICIAL"));
        movimento.setNatInicial(text("NATINICIAL"));
        movimento.setMovimentoCredito(amount("MOVIMENTOCREDITO"));
        movimento.setMovimentoDebito(amount("MOVIMENTODEBITO"));
        movimento.setSaldoFinal(amount("SALDOFINAL"));
        movimento.setNatFinal(text("NATFINAL"));
        // Counted once per row, with or without errors.
        env.run.log.stepSection();
    }
}

} // namespace audesp::currentaccounts::steps
