/*
 * Fills current-account documents with up to 34 kinds of item, writes them for a month or a
 * closing period, and compares the result with the schema, a golden file and the element names
 * found by parsing the bytes. The kKinds table drives most tests: each row holds a filler that
 * adds one item to the list returned by frame. frame switches order checking on, so a filler that
 * sets a field too early or too late makes the test fail at that point. The period's suffix is not
 * part of the tree; written receives it, and one document can be written under several suffixes in
 * turn.
 */
#include "Golden.h"

#include "bindings/ContasCorrentes.h"
#include "bindings/DocumentWriter.h"
#include "bindings/StructuralSchema.h"
#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <memory>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::contascorrentes;

namespace {

using Lista = TXMLListaContasCorrentes_t;

// One date for all date fields; kind 18 spells the same day as the text 1231.
const QDate kDate(2014, 12, 31);

// ---- fillers of the shared shapes, used by every kind ----

void fillMovimento(TXMLMovimentoContabil_t movimento) {
    // The figures add up: a debit balance of 1234.50 less a credit of 0.50 and no debit leaves
    // 1234.00, still a debit.
    movimento.setSaldoInicial(Decimal::fromCents(123450));
    movimento.setNatInicial(QStringLiteral("D"));
    movimento.setMovimentoCredito(Decimal::fromCents(50));
    movimento.setMovimentoDebito(Decimal(0));
    movimento.setSaldoFinal(Decimal::fromCents(123400));
    movimento.setNatFinal(QStringLiteral("D"));
}

// Sets the ledger account and its movement, the closing part that all kinds share. Each filler
// calls it last, since the tree refuses fields created after their place in the order has passed.
template <class Item> void fillFecho(Item item) {
    item.setContaContabil(QStringLiteral("821110101"));
    fillMovimento(item.MovimentoContabil());
}

// The kind's number picks the alternative, so the document holds all four.
void fillCredor(TXMLIdentificacao_t_gen credor, int number) {
    // A generic lambda, so it takes whichever type each getter returns, as long as that has the
    // two setters. The handle is passed by value and still writes into the tree.
    const auto fill = [](auto identificacao, const char* tipo, const char* numero) {
        identificacao.setTipo(QString::fromLatin1(tipo));
        identificacao.setNumero(QString::fromLatin1(numero));
    };
    // Ten kinds have a creditor and pass their own number: 20 and 24 give 0, the CNPJ; 9, 21 and
    // 25 give 1; 22 alone gives 2; 3, 19, 23 and 35 fall to the default. Changing what kind 22
    // passes would leave the special identification out of the full document.
    switch (number % 4) {
    case 0:
        fill(credor.CNPJ(), "01", "00000000000191");
        break;
    case 1:
        fill(credor.CPF(), "02", "12345678909");
        break;
    case 2:
        fill(credor.IdentificacaoEspecial(), "03", "999");
        break;
    default:
        fill(credor.InscricaoGenerica(), "04", "123456");
        break;
    }
}

// Kind 9 runs this twice, through fillProgramatica and again through fillEmpenho, when later
// fields already exist. That works because the getter returns the element already there; creating
// a second one would break the order.
template <class Item> void fillEntidadeOrcamentaria(Item item) {
    auto entidade = item.EntidadeOrcamentaria();
    entidade.setOrgao(1);
    entidade.setUO(2);
    entidade.setUE(3);
}

// Includes the budget entity, which stands before the commitment number, so callers must not add
// it themselves.
template <class Item> void fillEmpenho(Item item) {
    fillEntidadeOrcamentaria(item);
    auto numero = item.NumeroEmpenho();
    numero.setNumero(QStringLiteral("123"));
    numero.setAno(QStringLiteral("2014"));
}

// Function, subfunction, program and action are text because of leading zeros, as in 04 and 0001.
template <class Item> void fillProgramatica(Item item) {
    fillEntidadeOrcamentaria(item);
    item.setFuncao(QStringLiteral("04"));
    item.setSubFuncao(QStringLiteral("122"));
    item.setPrograma(QStringLiteral("0001"));
    item.setAcao(QStringLiteral("2001"));
}

template <class Item> void fillFonteAplicacao(Item item) {
    item.setFonteRecursos(QStringLiteral("01"));
    item.setCodigoAplicacao(QStringLiteral("1100000"));
}

// Serves agreements and contracts alike: the template accepts any handle with a text number and a
// text year.
template <class Number> void fillNumeroAno(Number number) {
    number.setNumero(QStringLiteral("7"));
    number.setAno(QStringLiteral("2013"));
}

// ---- one item of each kind, every element set in the court's order ----

struct KindFill {
    // Not an index: 13 is skipped, so from 14 on the number is two more than the row's position.
    // Row 12 holds 14 and row 26 holds 28.
    int number;
    // The item's element name in a month's document, without a period suffix.
    const char* tag;
    // A plain function pointer, to which the rows' lambdas convert because they capture nothing. A
    // filler can therefore use only its list argument and what stands at file scope.
    void (*fill)(Lista);
};

// clang-format off
const KindFill kKinds[] = {
    {1, "DisponibilidadeFinanceira", [](Lista l) {
        auto i = l.DisponibilidadeFinanceira().Add(); i.setEntidade(1); fillFonteAplicacao(i); fillFecho(i); }},
    {2, "DomicilioBancario", [](Lista l) {
        auto i = l.DomicilioBancario().Add(); i.setEntidade(1); i.setBanco(QStringLiteral("001"));
        i.setAgencia(QStringLiteral("1234")); i.setDVAgencia(QStringLiteral("5"));
        i.setContaCorrente(QStringLiteral("98765")); i.setDVContaCorrente(QStringLiteral("X")); fillFecho(i); }},
    {3, "CredorFornecedor", [](Lista l) {
        // The 3 is the kind's own number, which selects the generic inscription in fillCredor.
        auto i = l.CredorFornecedor().Add(); i.setEntidade(1); fillCredor(i.Credor(), 3); fillFecho(i); }},
    {4, "IdentificadorReceitas", [](Lista l) {
        auto i = l.IdentificadorReceitas().Add(); i.setEntidade(1);
        i.setClassificacaoEconomicaReceita(QStringLiteral("11120200")); fillFecho(i); }},
    {5, "ReceitaArrecadar", [](Lista l) {
        auto i = l.ReceitaArrecadar().Add(); i.setEntidade(1);
        i.setClassificacaoEconomicaReceita(QStringLiteral("11120200")); fillFonteAplicacao(i); fillFecho(i); }},
    {6, "PrevisaoReceitaOrcamentaria", [](Lista l) {
        auto i = l.PrevisaoReceitaOrcamentaria().Add(); i.setEntidade(1);
        // The month stands after source and application code, so the shared helper has to run
        // before it, not at the end of the row.
        i.setClassificacaoEconomicaReceita(QStringLiteral("11120200")); fillFonteAplicacao(i); i.setMes(7);
        fillFecho(i); }},
    {7, "DotacaoOrcamentaria", [](Lista l) {
        auto i = l.DotacaoOrcamentaria().Add(); fillProgramatica(i);
        i.setClassificacaoEconomicaDespesa(QStringLiteral("33903000")); fillFonteAplicacao(i); fillFecho(i); }},
    {8, "AlteracaoDotacaoOrcamentaria", [](Lista l) {
        auto i = l.AlteracaoDotacaoOrcamentaria().Add(); fillProgramatica(i);
        i.setClassificacaoEconomicaDespesa(QStringLiteral("33903000")); fillFonteAplicacao(i);
        // Ato is asked for twice and must be the same element both times; a second Ato holding the
        // number alone would not match the schema.
        i.Ato().setTipo(QStringLiteral("2")); i.Ato().setNumero(QStringLiteral("12/2014"));
        i.setDataPublicacaoAto(kDate); fillFecho(i); }},
    {9, "EmissaoEmpenho", [](Lista l) {
        auto i = l.EmissaoEmpenho().Add(); fillProgramatica(i); i.setClassificacaoDespesa(QStringLiteral("33903000"));
        // Most of this item comes from helpers whose fields must not be reordered: the
        // programmatic part first, then source and application, then the commitment, which
        // revisits the entity already made.
        fillFonteAplicacao(i); fillEmpenho(i); i.setTipoEmpenho(QStringLiteral("1")); fillCredor(i.Credor(), 9);
        i.setRegimeDespesa(QStringLiteral("1")); i.DespesaComLicitacao().setCodigoComLicitacao(QStringLiteral("4"));
        // Second visit to the same element, this time for the number. The item also sets
        // DespesaSemLicitacao next, so the sample holds both at once and the schema has to accept
        // that.
        i.DespesaComLicitacao().setNumeroLicitacao(QStringLiteral("1/2014"));
        i.setDespesaSemLicitacao(QStringLiteral("5")); i.setDataEmissao(kDate); fillFecho(i); }},
    {10, "ReforcoEmpenho", [](Lista l) {
        auto i = l.ReforcoEmpenho().Add(); fillEmpenho(i); i.setDataEmissaoReforco(kDate); fillFecho(i); }},
    {11, "AnulacaoEmpenho", [](Lista l) {
        auto i = l.AnulacaoEmpenho().Add(); fillEmpenho(i); i.setDataEmissaoAnulacao(kDate); fillFecho(i); }},
    {12, "CronogramaDesembolsoMensal", [](Lista l) {
        auto i = l.CronogramaDesembolsoMensal().Add(); i.setEntidade(1); i.setGrupoDespesa(3);
        fillFonteAplicacao(i); i.setMes(7); fillFecho(i); }},
    {14, "VencimentoEmpenho", [](Lista l) {
        // Follows 12 directly, as there is no kind 13.
        auto i = l.VencimentoEmpenho().Add(); fillEmpenho(i); i.setDataVencimento(kDate); fillFecho(i); }},
    {15, "InscricaoRPNaoProcessado", [](Lista l) {
        auto i = l.InscricaoRPNaoProcessado().Add(); fillEmpenho(i); i.setDataInscricao(kDate); fillFecho(i); }},
    {16, "PagamentoEmpenho", [](Lista l) {
        auto i = l.PagamentoEmpenho().Add(); fillEmpenho(i); i.setDataPagamento(kDate); fillFecho(i); }},
    {17, "CancelamentoRP", [](Lista l) {
        auto i = l.CancelamentoRP().Add(); fillEmpenho(i); i.setDataCancelamento(kDate); fillFecho(i); }},
    {18, "ArrecadacaoDiaria", [](Lista l) {
        auto i = l.ArrecadacaoDiaria().Add(); i.setEntidade(1);
        i.setClassificacaoEconomicaReceita(QStringLiteral("11120200")); fillFonteAplicacao(i);
        i.setMesDia(QStringLiteral("1231")); fillFecho(i); }},
    {19, "ConcessaoAdiantamentos", [](Lista l) {
        auto i = l.ConcessaoAdiantamentos().Add(); fillEmpenho(i); i.setPeriodoAplicacao(30);
        i.setDataPagamento(kDate); fillCredor(i.Credor(), 19); fillFecho(i); }},
    {20, "UtilizadoAdiantamentos", [](Lista l) {
        auto i = l.UtilizadoAdiantamentos().Add(); fillEmpenho(i); i.setDataPrestacaoContas(kDate);
        fillCredor(i.Credor(), 20); fillFecho(i); }},
    {21, "DevolucaoAdiantamentos", [](Lista l) {
        auto i = l.DevolucaoAdiantamentos().Add(); fillEmpenho(i); i.setDataDevolucao(kDate);
        fillCredor(i.Credor(), 21); fillFecho(i); }},
    {22, "ConcessaoConvenios", [](Lista l) {
        auto i = l.ConcessaoConvenios().Add(); i.setEntidade(1); fillCredor(i.Credor(), 22);
        fillNumeroAno(i.NumeroConvenio()); i.setDataConcessao(kDate); fillFecho(i); }},
    {23, "RecebimentoConvenios", [](Lista l) {
        auto i = l.RecebimentoConvenios().Add(); i.setEntidade(1); fillCredor(i.Credor(), 23);
        fillNumeroAno(i.NumeroConvenio()); i.setDataRecebimento(kDate); fillFecho(i); }},
    {24, "QuitacaoConvenios", [](Lista l) {
        auto i = l.QuitacaoConvenios().Add(); i.setEntidade(1); fillCredor(i.Credor(), 24);
        fillNumeroAno(i.NumeroConvenio()); i.setDataQuitacao(kDate); fillFecho(i); }},
    {25, "Contratos", [](Lista l) {
        auto i = l.Contratos().Add(); i.setEntidade(1); fillCredor(i.Credor(), 25);
        fillNumeroAno(i.NumeroContrato()); fillFecho(i); }},
    {26, "PreEmpenho", [](Lista l) {
        auto i = l.PreEmpenho().Add(); fillProgramatica(i);
        i.setClassificacaoEconomicaDespesa(QStringLiteral("33903000")); fillFonteAplicacao(i);
        i.setNumeroProcessoNoOrgao(QStringLiteral("15/2014")); i.setDataEmissao(kDate); fillFecho(i); }},
    {27, "DotacaoUtilizada", [](Lista l) {
        auto i = l.DotacaoUtilizada().Add(); fillProgramatica(i); i.setClassificacaoDespesa(QStringLiteral("33903000"));
        fillFonteAplicacao(i); fillFecho(i); }},
    {28, "EmpenhoEmitido", [](Lista l) {
        auto i = l.EmpenhoEmitido().Add(); fillEmpenho(i); fillFecho(i); }},
    {29, "LiquidacaoEmpenho", [](Lista l) {
        auto i = l.LiquidacaoEmpenho().Add(); fillEmpenho(i); i.setDataLiquidacao(kDate); fillFecho(i); }},
    {30, "OrgaoRecebedor", [](Lista l) {
        // The item is named after the receiving body and holds a plain Orgao, whereas kinds 33 and
        // 34 have an inner field called OrgaoRecebedor. The renaming test depends on this clash of
        // names.
        auto i = l.OrgaoRecebedor().Add(); i.setEntidade(1); i.setOrgao(6); fillFecho(i); }},
    {31, "TransferenciaPrevidenciaria", [](Lista l) {
        auto i = l.TransferenciaPrevidenciaria().Add(); i.setEntidade(1); i.setFuncao(QStringLiteral("09"));
        i.setSubFuncao(QStringLiteral("272")); i.setPrograma(QStringLiteral("0002"));
        i.setAcao(QStringLiteral("2002")); fillFonteAplicacao(i); fillFecho(i); }},
    {32, "OrgaoConcessor", [](Lista l) {
        // The same clash as kind 30: this tag is also the name of a field in the two transfer
        // schedules.
        auto i = l.OrgaoConcessor().Add(); i.setEntidade(1); i.setOrgao(5); fillFecho(i); }},
    {33, "CronogramaTransferenciasFinanceiras", [](Lista l) {
        auto i = l.CronogramaTransferenciasFinanceiras().Add(); i.setEntidade(1); i.setOrgaoConcessor(5);
        i.setOrgaoRecebedor(6); fillFonteAplicacao(i); i.setMes(7); fillFecho(i); }},
    {34, "CronogramaTransferenciasPrevidenciarias", [](Lista l) {
        auto i = l.CronogramaTransferenciasPrevidenciarias().Add(); i.setEntidade(1); i.setOrgaoConcessor(5);
        i.setOrgaoRecebedor(6); fillFonteAplicacao(i); i.setCodigoContribuicao(4);
        i.setExercicioCompetencia(QStringLiteral("2013")); i.setMes(7); fillFecho(i); }},
    {35, "AntecipacaoReceitaOrcamentaria", [](Lista l) {
        auto i = l.AntecipacaoReceitaOrcamentaria().Add(); i.setEntidade(1); fillCredor(i.Credor(), 35);
        fillFonteAplicacao(i); fillNumeroAno(i.NumeroContrato()); i.setData(kDate); fillFecho(i); }},
};
// clang-format on

// ---- the document's frame, the writer and a look at what it wrote ----

// The frame a generator makes; the tree then rejects any element created out of the court's order.
Lista frame(TXMLDocument& doc, int month, const QString& schemaBaseName) {
    // Switched on before the root exists, so that everything created afterwards is checked, the
    // header included.
    doc.setChecksOrder(true);
    auto root = doc.Create<TXMLDetalheMovimentoMensal_t>(kDetalheMovimentoMensal, schemaBaseName);
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    descritor.setTipoDocumento(QStringLiteral("Detalhamento de Contas Correntes"));
    descritor.setEntidade(12);
    descritor.setMunicipio(QStringLiteral("6291"));
    descritor.setDataCriacaoXML(QDate(2015, 1, 20));
    // Only a value in the header. It does not rename anything, which is why tests pass the month
    // here and the suffix to written.
    descritor.setMesExercicio(month);
    // ContasCorrentes is itself a collection, so the list has to be added. From here on it exists
    // even without items, and the empty-list check below relies on that.
    return root.ContasCorrentes().Add();
}

// Writing leaves the tree as it was: the closing test writes one document several times under
// different suffixes and compares the results.
QByteArray written(TXMLDocument& doc, const QString& suffix) {
    return CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr).documentBytes(doc, suffix);
}

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Gives a null pointer for bytes that do not parse, with libxml2's own messages silenced, so
// callers have to test the result. The file name is just a label for the parser and nothing is
// read from disk. The deleter frees the document together with its nodes, so node pointers must
// not outlive the returned object.
XmlDoc parsed(const QByteArray& bytes) {
    return XmlDoc(xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), "cc.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                  &xmlFreeDoc);
}

// Gives the name as written in the tag, prefix included: gen:CPF for a prefixed element. An
// element in no namespace or in a default one, which has no prefix, gives its bare name, so the
// two cannot be told apart here.
QString nameOf(const xmlNode* node) {
    const QString local = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
    return node->ns && node->ns->prefix
               ? QString::fromUtf8(reinterpret_cast<const char*>(node->ns->prefix)) + QLatin1Char(':') + local
               : local;
}

// Direct children only. Text nodes are skipped, because the indentation between tags is parsed as
// text too.
QStringList childNames(const xmlNode* parent) {
    QStringList names;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            names.append(nameOf(child));
    return names;
}

// Walks a row of siblings and goes down into each element right after naming it, which yields the
// order of the opening tags. A leaf's null or text children end the descent.
void collectNames(const xmlNode* node, QStringList& names) {
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE) {
            names.append(nameOf(node));
            collectNames(node->children, names);
        }
}

// Every element name of the written document, in document order.
QStringList allNames(const QByteArray& bytes) {
    // Bytes that do not parse give an empty list, which then fails the caller's comparison with
    // the expected names.
    const XmlDoc doc = parsed(bytes);
    QStringList names;
    if (doc)
        collectNames(xmlDocGetRootElement(doc.get()), names);
    return names;
}

// The names of the items of the (first) current-account list.
QStringList itemNames(const QByteArray& bytes) {
    // Failures come back as a one-entry list holding a message, so the failed comparison prints
    // the reason instead of an unexplained empty list.
    const XmlDoc doc = parsed(bytes);
    if (!doc)
        return {QStringLiteral("not well-formed")};
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // Matching by prefix finds ContasCorrentes as well as ContasCorrentes_14. The search stops at
    // the first match.
    for (const xmlNode* child = root->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && nameOf(child).startsWith(QLatin1String("ContasCorrentes")))
            return childNames(child);
    return {QStringLiteral("no ContasCorrentes")};
}

// The item names expected from a document with all kinds, in table order. With _14, the third is
// CredorFornecedor_14.
QStringList kindTags(const QString& suffix = {}) {
    QStringList tags;
    for (const KindFill& kind : kKinds)
        tags.append(QString::fromLatin1(kind.tag) + suffix);
    return tags;
}

// ---- tests ----

TEST(ContasCorrentes, KindsAreTheCourtsThirtyFourInOrder) {
    // Fatal, because the loop below indexes both tables by the same k and would run past the
    // shorter one. Equal positions also mean that the two tables have to leave out the same
    // number.
    ASSERT_EQ(std::size(kContaCorrenteKinds), std::size(kKinds));
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        EXPECT_EQ(kContaCorrenteKinds[k].number, kKinds[k].number);
        // Compares the characters; a plain comparison would compare the addresses of two separate
        // literals.
        EXPECT_STREQ(kContaCorrenteKinds[k].tag, kKinds[k].tag);
    }
    EXPECT_STREQ(kContaCorrenteKinds[12].group, "Parte 3"); // (14) VencimentoEmpenho
    EXPECT_STREQ(kContaCorrenteKinds[26].group, "Parte 6"); // (28) EmpenhoEmitido
}

// Every kind filled in the court's order (the tree rejects an element created out of order),
// written for a month, the partial and the final closing, conforms to that period's schema.
TEST(ContasCorrentes, OneItemOfEveryKindConformsInEveryPeriod) {
    // The braces deduce pair<int, const char*> for all three entries despite the different lengths
    // of the literals, so they can share one list.
    for (const auto& [month, suffix] : {std::pair{3, ""}, std::pair{13, "_13"}, std::pair{14, "_14"}}) {
        SCOPED_TRACE(suffix);
        const QString s = QString::fromLatin1(suffix);
        TXMLDocument doc;
        const Lista lista = frame(doc, month, QStringLiteral("AUDESP_CONTASCORRENTES_2014_A"));
        for (const KindFill& kind : kKinds)
            kind.fill(lista);
        const QByteArray bytes = written(doc, s);
        // The same suffix selects the schema's period; a mismatch between writer and schema would
        // be reported as errors.
        EXPECT_EQ(xml::schemaErrors(bytes, kDetalheMovimentoMensal, s), QStringList());
        // Only the final closing renames items: month 13 expects the plain tags although its
        // suffix is not empty.
        EXPECT_EQ(itemNames(bytes), kindTags(month == 14 ? s : QString()));
    }
}

// The closing periods rename elements by what they are, not by their names: the partial closing
// the root only, the final closing also the list and the items.
TEST(ContasCorrentes, ClosingPeriodsRenameTheRootTheListAndTheItemsOnly) {
    TXMLDocument doc;
    const Lista lista = frame(doc, 14, QStringLiteral("AUDESP_CONTASCORRENTES_14_2014_A"));
    for (const KindFill& kind : kKinds)
        kind.fill(lista);
    // The unsuffixed names are the baseline that both closings are measured against, all from the
    // same tree.
    const QStringList monthNames = allNames(written(doc, {}));
    // Indexed by period, in step with the suffix loop below. The second entry has 36 names: the
    // root, the list and the 34 items, in document order.
    const QStringList expectedRenamed[] = {
        {QStringLiteral("DetalheMovimentoMensal_13")},
        QStringList({QStringLiteral("DetalheMovimentoMensal_14"), QStringLiteral("ContasCorrentes_14")}) +
            kindTags(QStringLiteral("_14"))};
    int period = 0;
    for (const QString& suffix : {QStringLiteral("_13"), QStringLiteral("_14")}) {
        SCOPED_TRACE(suffix.toStdString());
        const QStringList names = allNames(written(doc, suffix));
        QStringList renamed;
        QStringList unsuffixed = names;
        // Splits each list in two steps: a name ending in the suffix is recorded as written, then
        // cut in place. DetalheMovimentoMensal_14 goes into renamed and leaves
        // DetalheMovimentoMensal behind, so unsuffixed should end up equal to a month's names.
        for (QString& name : unsuffixed)
            if (name.endsWith(suffix)) {
                renamed.append(name);
                name.chop(suffix.size());
            }
        EXPECT_EQ(renamed, expectedRenamed[period++]);
        // Apart from those, the names are a month's: inside the items they stay, those shared with
        // item tags included.
        EXPECT_EQ(unsuffixed, monthNames);
        // One movement per item, none of them renamed.
        EXPECT_EQ(names.count(QStringLiteral("MovimentoContabil")), 34);
        // The transfer schedules' codes keep the names the items of kinds 30 and 32 lose.
        const int scheduleCodes = suffix == QLatin1String("_14") ? 2 : 3;
        // Kinds 33 and 34 each hold one field of this name, which makes 2. Under _13 the item of
        // kind 32 still has the bare tag and makes it 3; under _14 that item is OrgaoConcessor_14
        // and drops out. OrgaoRecebedor works alike with kind 30.
        EXPECT_EQ(names.count(QStringLiteral("OrgaoConcessor")), scheduleCodes);
        EXPECT_EQ(names.count(QStringLiteral("OrgaoRecebedor")), scheduleCodes);
        // One for each kind that calls fillCredor: 3, 9, 19 to 25 and 35. The count compares whole
        // names, so CredorFornecedor is not included.
        EXPECT_EQ(names.count(QStringLiteral("Credor")), 10);
    }

    // A month's schema does not accept the names of the final closing, nor the reverse.
    EXPECT_FALSE(xml::schemaErrors(written(doc, QStringLiteral("_14")), kDetalheMovimentoMensal).isEmpty());
    EXPECT_FALSE(
        xml::schemaErrors(written(doc, {}), kDetalheMovimentoMensal, QStringLiteral("_14")).isEmpty());
}

// A kind with no rows leaves no element; each kind alone conforms.
TEST(ContasCorrentes, OnlyTheKindsWithItemsAreWritten) {
    for (const KindFill& kind : kKinds) {
        SCOPED_TRACE(kind.tag);
        TXMLDocument doc;
        // The list handle lasts only for this call, while the filled tree stays in doc for the
        // writing below.
        kind.fill(frame(doc, 5, QStringLiteral("AUDESP_CONTASCORRENTES_2014_A")));
        const QByteArray bytes = written(doc, {});
        EXPECT_EQ(itemNames(bytes), QStringList{QString::fromLatin1(kind.tag)});
        EXPECT_EQ(xml::schemaErrors(bytes, kDetalheMovimentoMensal), QStringList());
    }
    // No filler runs in this loop, so the list made by frame stays empty: it must be written as
    // one self-closed tag, suffixed for the final closing, and still conform.
    for (const char* suffix : {"", "_14"}) {
        SCOPED_TRACE(suffix);
        TXMLDocument doc;
        frame(doc, 14, QStringLiteral("AUDESP_CONTASCORRENTES_14_2014_A"));
        const QByteArray bytes = written(doc, QString::fromLatin1(suffix));
        EXPECT_TRUE(bytes.contains("<ContasCorrentes" + QByteArray(suffix) + "/>")) << bytes.constData();
        EXPECT_EQ(xml::schemaErrors(bytes, kDetalheMovimentoMensal, QString::fromLatin1(suffix)),
                  QStringList());
    }
}

TEST(ContasCorrentes, CreditorIsExactlyOneIdentificationWithItsNumberInTheGenericNamespace) {
    TXMLDocument doc;
    const Lista lista = frame(doc, 5, QStringLiteral("AUDESP_CONTASCORRENTES_2014_A"));
    // 0 to 3 go through each branch of fillCredor once, which is why every alternative below is
    // expected exactly once.
    for (int number = 0; number < 4; ++number) {
        auto item = lista.CredorFornecedor().Add();
        item.setEntidade(1);
        fillCredor(item.Credor(), number);
        fillFecho(item);
    }
    const QByteArray bytes = written(doc, {});
    EXPECT_EQ(xml::schemaErrors(bytes, kDetalheMovimentoMensal), QStringList());
    // This is the item for number 1. It shows that the type becomes an attribute, while the number
    // becomes an element of its own with the gen: prefix.
    EXPECT_TRUE(
        bytes.contains("<Credor>\r\n        <gen:CPF Tipo=\"02\">\r\n          "
                       "<gen:Numero>12345678909</gen:Numero>\r\n        </gen:CPF>\r\n      </Credor>"))
        << bytes.constData();
    const QStringList names = allNames(bytes);
    for (const char* alternative :
         {"gen:CNPJ", "gen:CPF", "gen:IdentificacaoEspecial", "gen:InscricaoGenerica"})
        EXPECT_EQ(names.count(QString::fromLatin1(alternative)), 1) << alternative;
    EXPECT_EQ(names.count(QStringLiteral("gen:Numero")), 4);
    // These items have no commitment or agreement number, so an unprefixed Numero could only come
    // from a creditor written in the wrong namespace.
    EXPECT_FALSE(names.contains(QStringLiteral("Numero")));

    // The choice admits one alternative only.
    auto twice = lista.CredorFornecedor().Add();
    twice.setEntidade(1);
    fillCredor(twice.Credor(), 0);
    fillCredor(twice.Credor(), 1);
    fillFecho(twice);
    EXPECT_FALSE(xml::schemaErrors(written(doc, {}), kDetalheMovimentoMensal).isEmpty());
}

// A document of a few kinds as the court receives it for the final closing, written out by hand.
TEST(ContasCorrentes, FinalClosingDocumentMatchesTheHandWrittenFile) {
    TXMLDocument doc;
    const Lista lista = frame(doc, 14, QStringLiteral("AUDESP_CONTASCORRENTES_14_2014_A"));
    // The numbers must rise, since the items are created in this order on a checking tree. The
    // inner loop searches by number because a number is not a position in the table: 22 stands at
    // index 20.
    for (int number : {3, 8, 22, 33})
        for (const KindFill& kind : kKinds)
            if (kind.number == number)
                kind.fill(lista);
    const QByteArray bytes = written(doc, QStringLiteral("_14"));
    EXPECT_EQ(xml::schemaErrors(bytes, kDetalheMovimentoMensal, QStringLiteral("_14")), QStringList());

    // Compared after the schema check, so if both fail, the schema's errors are printed first.
    xml::test::expectGoldenFile(bytes, QStringLiteral("contascorrentes_14.xml"));
}

} // namespace
