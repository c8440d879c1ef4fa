/*
 * Builds accounting-register documents through the 2014 bindings and checks the written bytes
 * against a golden file, the schema and the values read back. createWithHeader supplies the root
 * and Descritor, and each add function appends one complete register to the list handle it is
 * given, so tests can combine the fillers freely. The order of the fillers matters: a tree with
 * order checking on throws BindingError when a kind comes too late, and without the checking the
 * schema refuses the written document. Inside a register the setters follow the schema's order as
 * well, with the operation last.
 */
#include "MonthlyGolden.h"

#include "bindings/CadastrosContabeis.h"
#include "bindings/StructuralSchema.h"

#include <gtest/gtest.h>

#include <vector>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::cadastroscontabeis2014;
using namespace audesp::xml::monthlytest;

namespace {

// Leaves the list alone, so a test that stops here writes a document with a header and no
// registers. doc holds the tree, which is why the root may be used as a temporary.
TXMLCadastrosContabeis_t createWithHeader(TXMLDocument& doc) {
    auto root = doc.Create<TXMLCadastrosContabeis_t>(kCadastrosContabeis,
                                                     QStringLiteral("AUDESP_CADASTROSCONTABEIS_2014_A"));
    auto descritor = root.Descritor();
    // The year is a number in this binding, while the municipality stays text to keep the leading
    // zero of 0629.
    descritor.setAnoExercicio(2014);
    descritor.setTipoDocumento(QStringLiteral("CADASTROS-CONTABEIS"));
    descritor.setEntidade(5);
    descritor.setMunicipio(QStringLiteral("0629"));
    descritor.setDataCriacaoXML(QDate(2014, 4, 2));
    return root;
}

// Unlike the fillers, this helper sets nothing, not even the operation: that element closes a
// register, so setting it here would put it ahead of the fields the caller has yet to fill.
template <class Item> Item addRegister(TXMLListaCadastros_t lista, const char* tag) {
    return lista.AddChild<Item>(tag); // as the registers generation adds every register
}

void addCodigoAplicacao(TXMLListaCadastros_t lista) {
    auto codigo = addRegister<TXMLCodigoAplicacao_t>(lista, "CodigoAplicacao");
    // The plain fixed and variable fields are left out; the schema check of the full test has to
    // accept a code given by the FUNDEB pair alone.
    codigo.setCodigoAplicacaoFixoFUNDEB(264);
    codigo.setCodigoAplicacaoVariavelFUNDEB(2005);
    codigo.setNomeCodigoAplicacao(QStringLiteral("FUNDEB 60%"));
    // Last on purpose in this filler and the following ones. Some of them also run on a tree that
    // checks order, where a field created after this one would be out of place.
    codigo.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addDomicilio(TXMLListaCadastros_t lista) {
    auto domicilio = addRegister<TXMLDomicilioBancario_t>(lista, "DomicilioBancario");
    domicilio.setCodigoBanco(QStringLiteral("001"));
    domicilio.setCodigoAgencia(QStringLiteral("00123"));
    // The check digit of the branch is a field of its own, so 00123 and 5 are passed apart. The
    // account gets no check digit.
    domicilio.setDVCodigoAgencia(QStringLiteral("5"));
    domicilio.setNomeAgencia(QStringLiteral("CENTRO"));
    domicilio.setContaCorrente(QStringLiteral("12345"));
    domicilio.setTipoContaCorrente(1);
    domicilio.setNomeContaCorrente(QStringLiteral("MOVIMENTO GERAL"));
    domicilio.setCodigoFonteRecursos(QStringLiteral("01"));
    domicilio.setCodigoAplicacao(QStringLiteral("11000"));
    domicilio.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addCredor(TXMLListaCadastros_t lista) {
    auto credor = addRegister<TXMLCredor_t>(lista, "CredorFornecedorDevedor");
    // The identification is a choice of alternatives, and the getter called decides which one the
    // register holds: the CNPJ here, the CPF in addContrato, the generic inscription in
    // addConvenio.
    auto cnpj = credor.Identificacao().CNPJ();
    cnpj.setTipo(QStringLiteral("01"));
    cnpj.setNumero(QStringLiteral("00000000000191"));
    credor.setNome(QStringLiteral("PAPELARIA CENTRAL LTDA"));
    auto endereco = credor.Endereco();
    endereco.setLogradouro(QStringLiteral("RUA A 10"));
    endereco.setBairro(QStringLiteral("CENTRO"));
    endereco.setCidade(QStringLiteral("SAO PAULO"));
    endereco.setUF(QStringLiteral("SP"));
    endereco.setCEP(QStringLiteral("01.001-000"));
    credor.setFornecimento(QStringLiteral("Papelaria Central Ltda"));
    credor.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addInscricao(TXMLListaCadastros_t lista) {
    auto inscricao = addRegister<TXMLInscricaoGenerica_t>(lista, "InscricaoGenerica");
    // The register and the identification nested in it share a name. The type and number go to the
    // nested element, the name and the operation to the register itself.
    auto identificacao = inscricao.InscricaoGenerica();
    identificacao.setTipo(QStringLiteral("05"));
    identificacao.setNumero(QStringLiteral("4711"));
    inscricao.setNome(QStringLiteral("ENTIDADE EXTERIOR"));
    inscricao.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addHistorico(TXMLListaCadastros_t lista) {
    auto historico = addRegister<TXMLHistoricoEmpenho_t>(lista, "HistoricoEmpenho");
    auto empenho = historico.NumeroEmpenho();
    empenho.setNumero(QStringLiteral("000123"));
    // A reference is a text number with an integer year: 000123 keeps its zeros, 2014 has none to
    // lose.
    empenho.setAno(2014);
    historico.setUnidadeOrcamentaria(20);
    historico.setUnidadeExecutora(1);
    auto contrato = historico.NumeroContrato();
    contrato.setNumero(QStringLiteral("0012"));
    contrato.setAno(2014);
    historico.setHistorico(QStringLiteral("AQUISICAO DE MATERIAL"));
    historico.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

// Adds the agreement that addTermoConvenio later refers to by number 77 and year 2013, so the two
// fillers have to agree on that pair.
void addConvenio(TXMLListaCadastros_t lista) {
    auto convenio = addRegister<TXMLConvenioInicial_t>(lista, "ConvenioInicial");
    auto numero = convenio.Numero();
    numero.setNumero(QStringLiteral("77"));
    numero.setAno(2013);
    convenio.setTipoConvenio(QStringLiteral("9"));
    convenio.setOrgaoConcedente(QStringLiteral("ESTADO"));
    convenio.setFonteRecursos(QStringLiteral("02"));
    // The same digits as the 264 and 2005 of addCodigoAplicacao, run together into one text.
    convenio.setCodigoAplicacao(QStringLiteral("2642005"));
    auto favorecido = convenio.IdentificacaoFavorecido().InscricaoGenerica();
    favorecido.setTipo(QStringLiteral("07"));
    favorecido.setNumero(QStringLiteral("X-1"));
    auto legislacao = convenio.Legislacao();
    legislacao.setTipo(3);
    legislacao.setNumero(QStringLiteral("123/2015"));
    convenio.setNumeroProcessoNoOrgao(QStringLiteral("0/0000"));
    convenio.setDataAssinatura(QDate(2013, 12, 1));
    // The end date is passed as ready text, whereas the signing date above is a QDate. The text
    // has to be in ISO form already, as no QDate does the formatting for it.
    convenio.setDataTermino(QStringLiteral("1899-12-30"));
    convenio.setObjeto(QStringLiteral("REFORMA"));
    // Amounts are given in cents, which avoids binary fractions: 100000000 cents are 1000000.00.
    convenio.setValorConvenioInicial(Decimal::fromCents(100000000));
    convenio.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addTermoConvenio(TXMLListaCadastros_t lista) {
    auto termo = addRegister<TXMLTermosAditivosConvenio_t>(lista, "TermosAditivosConvenio");
    termo.setNumeroTermo(QStringLiteral("1"));
    termo.setAnoEmissao(2014);
    auto numero = termo.NumeroConvenio();
    numero.setNumero(QStringLiteral("77"));
    numero.setAno(2013);
    termo.setDescricaoAlteracao(QStringLiteral("PRAZO"));
    termo.setDataAssinatura(QDate(2014, 3, 5));
    // A negative amendment, -500.00, so the golden file and the schema check cover a signed
    // amount; addTermoContrato has the positive 500.00.
    termo.setValorTermoAditivoConvenio(Decimal::fromCents(-50000));
    termo.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

// Adds the contract that addTermoContrato refers to by number 0007 and year 2014. In the schema's
// order it comes after the amendments of agreements, which the order test relies on.
void addContrato(TXMLListaCadastros_t lista) {
    auto contrato = addRegister<TXMLContratoInicial_t>(lista, "ContratoInicial");
    auto numero = contrato.Numero();
    numero.setNumero(QStringLiteral("0007"));
    numero.setAno(2014);
    contrato.setTipoContratacao(1);
    auto cpf = contrato.IdentificacaoContratado().CPF();
    cpf.setTipo(QStringLiteral("02"));
    cpf.setNumero(QStringLiteral("12345678909"));
    contrato.setNumeroProcessoNoOrgao(QStringLiteral("0007/2014"));
    contrato.setObjeto(QStringLiteral("LIMPEZA"));
    contrato.setDataAssinatura(QDate(2014, 1, 2));
    // Here the end date is a QDate as well, unlike the agreement's, whose setter is given text.
    contrato.setDataTermino(QDate(2014, 12, 31));
    // 1234567 cents are 12345.67, so a slip in the decimal places would show in the golden file.
    contrato.setValorContratoInicial(Decimal::fromCents(1234567));
    auto licitacao = contrato.DespesaComLicitacao();
    licitacao.setCodigoComLicitacao(QStringLiteral("7"));
    licitacao.setNumeroLicitacao(QStringLiteral("3/2014"));
    contrato.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

void addTermoContrato(TXMLListaCadastros_t lista) {
    auto termo = addRegister<TXMLTermosAditivosContrato_t>(lista, "TermosAditivosContrato");
    termo.setNumeroTermo(QStringLiteral("2"));
    termo.setAnoEmissao(2014);
    // The reference repeats the pair set in addContrato, zeros included: 0007 and 7 would be
    // different texts.
    auto numero = termo.NumeroContrato();
    numero.setNumero(QStringLiteral("0007"));
    numero.setAno(2014);
    termo.setDescricaoAlteracao(QStringLiteral("NÃO INFORMADO"));
    termo.setDataAssinatura(QDate(2014, 3, 20));
    termo.setValorTermoAditivoContrato(Decimal::fromCents(50000));
    termo.setOperacaoCadastro(QStringLiteral("INCLUSAO"));
}

// Each filler runs once, in the schema's order, amendments of agreements before contracts. Tree
// order checking is not set here, so the golden file and the schema check are what hold the order.
TEST(CadastrosContabeis2014, EveryKindOfRegisterMatchesTheExpectedDocumentAndItsSchema) {
    TXMLDocument doc;
    auto lista = createWithHeader(doc).ListaCadastros();
    for (auto add : {addCodigoAplicacao, addDomicilio, addCredor, addInscricao, addHistorico, addConvenio,
                     addTermoConvenio, addContrato, addTermoContrato})
        add(lista);

    // The bytes are taken before the collections are read, so both checks look at the document
    // just as the fillers left it.
    const QByteArray written = writtenBytes(doc);
    expectGolden(written, QStringLiteral("cadastros_2014.xml"));
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());

    // Items added by tag belong to their kind's collection, typed; the act's kind reads back whole.
    ASSERT_EQ(lista.ConvenioInicial().Count(), 1);
    EXPECT_EQ(lista.ConvenioInicial().Item(0).Legislacao().Tipo(), 3);
    EXPECT_EQ(lista.CredorFornecedorDevedor().Item(0).Identificacao().CNPJ().Tipo(), QStringLiteral("01"));
    EXPECT_EQ(lista.CodigoAplicacao().Item(0).CodigoAplicacaoVariavelFUNDEB(), 2005);
}

TEST(CadastrosContabeis2014, HeaderAloneIsAValidMonth) {
    TXMLDocument doc;
    createWithHeader(doc);
    const QByteArray written = writtenBytes(doc);
    // The list element must not appear among the root's children at all, since nothing asked the
    // root for it.
    EXPECT_EQ(elementNamesAt(written, 1), QStringList{QStringLiteral("Descritor")});
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());
}

// The kinds follow the schema's order: a generation that adds contracts before the amendments of
// agreements, or interleaves creditors and generic inscriptions, is caught.
TEST(CadastrosContabeis2014, RegistersOutOfTheSchemasOrderAreRejected) {
    // In each case the last filler is the one out of place and those before it are in order. The
    // test depends on this layout, so a new case must put its offender at the end.
    const struct {
        const char* name;
        std::vector<void (*)(TXMLListaCadastros_t)> adds;
    } cases[] = {
        {"contract before agreement amendment", {addConvenio, addContrato, addTermoConvenio}},
        {"creditors and inscriptions interleaved", {addCredor, addInscricao, addCredor}},
    };
    // Each case is tried twice: on a checking tree, where the offending call must throw, and on an
    // unchecking one, where the whole document gets written and the schema must object. Together
    // they show that both guards know the same order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXMLDocument checked;
        checked.setChecksOrder(true);
        auto lista = createWithHeader(checked).ListaCadastros();
        // Adds all but the last. Writing i + 1 < size instead of i < size - 1 keeps an empty
        // vector from wrapping the unsigned size around. With three fillers, i takes 0 and 1; a
        // throw from either would fail the test, as nothing expects it here.
        for (std::size_t i = 0; i + 1 < c.adds.size(); ++i)
            c.adds[i](lista);
        // For the first case this is addTermoConvenio after addContrato, for the second a creditor
        // after an inscription. A throw of an unrelated type does not count.
        EXPECT_THROW(c.adds.back()(lista), BindingError);

        TXMLDocument unchecked;
        unchecked.setChecksOrder(false);
        // Reuses the variable for a handle into the second document; the half-filled first one is
        // not written.
        lista = createWithHeader(unchecked).ListaCadastros();
        for (auto add : c.adds)
            add(lista);
        // Only the presence of errors is checked, not their text, so rewording a schema message
        // does not break the test.
        EXPECT_FALSE(xml::schemaErrors(writtenBytes(unchecked), kCadastrosContabeis).isEmpty());
    }
}

TEST(CadastrosContabeis2014, CreditorAccountsAndTelephoneStandWithoutPrefix) {
    TXMLDocument doc;
    auto lista = createWithHeader(doc).ListaCadastros();
    // Adds through the typed collection instead of by tag, the other way to create the same
    // register.
    auto credor = lista.CredorFornecedorDevedor().Add();
    auto cpf = credor.Identificacao().CPF();
    cpf.setTipo(QStringLiteral("02"));
    cpf.setNumero(QStringLiteral("12345678909"));
    credor.setNome(QStringLiteral("JOAO DA SILVA"));
    // No UF is set, and the schema check at the end has to accept an address without it.
    auto endereco = credor.Endereco();
    endereco.setLogradouro(QStringLiteral("Nao definido"));
    endereco.setBairro(QStringLiteral("Nao definido"));
    endereco.setCidade(QStringLiteral("Nao definido"));
    endereco.setCEP(QStringLiteral("00000-000"));
    auto telefone = credor.Telefone();
    telefone.setDDD(QStringLiteral("11"));
    telefone.setNumero(QStringLiteral("55550000"));
    credor.setFornecimento(QStringLiteral("Joao da Silva"));
    // Two accounts, so that the list of names below proves a repeated element; the text check
    // looks for 222, the second.
    for (const char* numero : {"111", "222"}) {
        auto conta = credor.ContaCorrente().Add();
        conta.setBanco(QStringLiteral("001"));
        conta.setAgencia(QStringLiteral("0001"));
        conta.setContaCorrente(QString::fromLatin1(numero));
    }
    credor.setOperacaoCadastro(QStringLiteral("ALTERACAO"));

    const QByteArray written = writtenBytes(doc);
    EXPECT_EQ(credor.ContaCorrente().Count(), 2);
    // With a single register in the document, level 3 is exactly its children, as the header's
    // fields are leaves. The list fixes their order too: both accounts stand after Fornecimento
    // and before the closing operation. The accounts' inner ContaCorrente elements are a level
    // deeper and do not count here.
    EXPECT_EQ(elementNamesAt(written, 3),
              (QStringList{QStringLiteral("Identificacao"), QStringLiteral("Nome"),
                           QStringLiteral("Endereco"), QStringLiteral("Telefone"),
                           QStringLiteral("Fornecimento"), QStringLiteral("ContaCorrente"),
                           QStringLiteral("ContaCorrente"), QStringLiteral("OperacaoCadastro")}));
    EXPECT_TRUE(written.contains("<Telefone>\r\n        <DDD>11</DDD>\r\n        <Numero>55550000</Numero>"));
    // The account item and the number inside it have the same tag; only the nesting tells them
    // apart, so the match spans the whole item from its opening tag.
    EXPECT_TRUE(written.contains(
        "<ContaCorrente>\r\n        <Banco>001</Banco>\r\n        <Agencia>0001</Agencia>\r\n"
        "        <ContaCorrente>222</ContaCorrente>"));
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());
}

} // namespace
