/*
 * Builds accounting-register documents through the re-send bindings and checks the written bytes
 * against a golden file and the schema. createWithHeader makes the root and its Descritor; each
 * add function then takes the register list by value, hangs its registers on it through
 * addRegister and fills them. The list is a handle: what a copy adds can be read through the
 * caller's own and ends up in the TXMLDocument. The full test runs the fillers in a fixed order
 * that the golden file reflects, while the other two tests build smaller documents of their own.
 */
#include "MonthlyGolden.h"

#include "bindings/CadastrosContabeisReenvio.h"
#include "bindings/StructuralSchema.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::cadastroscontabeis_reenvio;
using namespace audesp::xml::monthlytest;

namespace {

// The tree belongs to the caller's doc, so the returned root may be dropped at once, as the
// header-only test does, and the header is still written. The register list is not touched here; a
// test that wants registers asks the root for it.
TXMLCadastrosContabeis_t createWithHeader(TXMLDocument& doc) {
    auto root = doc.Create<TXMLCadastrosContabeis_t>(kCadastrosContabeis,
                                                     QStringLiteral("AUDESP_CADASTROSCONTABEIS_2013_A"));
    auto descritor = root.Descritor();
    // The year is passed as text here, like the municipality, whose leading zero in 0629 a number
    // would drop.
    descritor.setAnoExercicio(QStringLiteral("2013"));
    descritor.setTipoDocumento(QStringLiteral("CADASTROS-CONTABEIS"));
    descritor.setEntidade(0);
    descritor.setMunicipio(QStringLiteral("0629"));
    descritor.setDataCriacaoXML(QDate(2014, 4, 2));
    return root;
}

// Every register is one more child of the list, added under its kind's tag.
template <class Item> Item addRegister(TXMLListaCadastros_t lista, const char* tag, const char* operacao) {
    // The tag must name an element whose type is Item. The template argument decides which setters
    // the caller gets, the tag decides which element is added, and this helper does not compare
    // the two.
    Item item = lista.AddChild<Item>(tag);
    // Set before the caller fills anything, so a register added through this helper cannot be left
    // without its operation. fromLatin1 is enough because the operations passed are plain ASCII.
    item.setOperacaoCadastro(QString::fromLatin1(operacao));
    return item;
}

// Two registers of one kind, because the code has two pairs of fields: the first uses the plain
// fixed and variable ones with 110 and 0, the second the Fundeb pair with 264 and 2005. Their
// order matters to the full test, which expects the kind's getter to find INCLUSAO and 110, the
// values of the first.
void addCodigos(TXMLListaCadastros_t lista) {
    auto plain = addRegister<TXMLCodigoAplicacao_t>(lista, "CodigoAplicacao", "INCLUSAO");
    plain.setCodigoAplicacaoFixo(110);
    plain.setCodigoAplicacaoVariavel(0);
    plain.setNomeCodigoAplicacao(QStringLiteral("GERAL"));
    auto fundeb = addRegister<TXMLCodigoAplicacao_t>(lista, "CodigoAplicacao", "ALTERACAO");
    fundeb.setCodigoAplicacaoFixoFundeb(264);
    fundeb.setCodigoAplicacaoVariavelFundeb(2005);
    fundeb.setNomeCodigoAplicacao(QStringLiteral("FUNDEB 60%"));
}

void addDomicilio(TXMLListaCadastros_t lista) {
    auto domicilio = addRegister<TXMLDomicilioBancario_t>(lista, "DomicilioBancario", "INCLUSAO");
    domicilio.setCodigoBanco(QStringLiteral("001"));
    // Codes go in as text to keep their leading zeros: 00123 as a number would be 123.
    domicilio.setCodigoAgencia(QStringLiteral("00123"));
    domicilio.setNomeAgencia(QStringLiteral("CENTRO"));
    domicilio.setContaCorrente(QStringLiteral("12345"));
    domicilio.setTipoContaCorrente(4);
    domicilio.setNomeContaCorrente(QStringLiteral("RPPS"));
    domicilio.setCodigoFonteRecursos(QStringLiteral("01"));
}

// Takes the generic inscription among the identifications. addConvenio uses the CNPJ, addContrato
// the special identification and the creditor test the CPF, so the file goes through all four. The
// address gets a city alone, and the schema check has to accept that.
void addCredor(TXMLListaCadastros_t lista) {
    auto credor = addRegister<TXMLCredorFornecedorDevedor_t>(lista, "CredorFornecedorDevedor", "INCLUSAO");
    auto inscricao = credor.Identificacao().InscricaoGenerica();
    inscricao.setTipo(QStringLiteral("04"));
    inscricao.setNumero(QStringLiteral("998877"));
    credor.setNome(QStringLiteral("FUNDAÇÃO EXTERIOR"));
    credor.Endereco().setCidade(QStringLiteral("LISBOA"));
}

void addInscricao(TXMLListaCadastros_t lista) {
    auto registro = addRegister<TXMLInscricaoGenerica_t>(lista, "InscricaoGenerica", "INCLUSAO");
    // The getter bears the same name as the register's tag: registro is the register, inscricao
    // the identification nested in it. Type and number belong to the inner one, the name to the
    // outer.
    auto inscricao = registro.InscricaoGenerica();
    inscricao.setTipo(QStringLiteral("05"));
    inscricao.setNumero(QStringLiteral("4711"));
    registro.setNome(QStringLiteral("ENTIDADE EXTERIOR"));
}

void addHistorico(TXMLListaCadastros_t lista) {
    auto historico = addRegister<TXMLHistoricoEmpenho_t>(lista, "HistoricoEmpenho", "INCLUSAO");
    auto empenho = historico.NumeroEmpenho();
    empenho.setNumero(QStringLiteral("000123"));
    empenho.setAno(QStringLiteral("2013"));
    historico.setUnidadeOrcamentaria(20);
    historico.setUnidadeExecutora(1);
    // The reference therefore carries a year alone, passed as the five characters 02013; as text
    // it does not collapse into 2013.
    historico.NumeroContrato().setAno(QStringLiteral("02013")); // the number was blank
    historico.setHistorico(QStringLiteral("AQUISICAO DE MATERIAL"));
}

void addConvenio(TXMLListaCadastros_t lista) {
    auto convenio = addRegister<TXMLConvenioInicial_t>(lista, "ConvenioInicial", "INCLUSAO");
    auto numero = convenio.Numero();
    numero.setNumero(QStringLiteral("772013"));
    numero.setAno(QStringLiteral("2013"));
    convenio.setTipoConvenio(QStringLiteral("1"));
    convenio.setOrgaoConcedente(QStringLiteral("ESTADO"));
    convenio.setFonteRecursos(QStringLiteral("02"));
    convenio.setCodigoAplicacao(QStringLiteral("11000"));
    auto cnpj = convenio.IdentificacaoFavorecido().CNPJ();
    cnpj.setTipo(QStringLiteral("01"));
    cnpj.setNumero(QStringLiteral("00000000000191"));
    auto legislacao = convenio.Legislacao();
    legislacao.setTipo(2);
    legislacao.setNumero(QStringLiteral("10/2013"));
    convenio.setNumeroProcessoNoOrgao(QStringLiteral("5/2013"));
    // Both dates of the agreement are passed as ISO text and not as QDate, so the year-month-day
    // form is up to the caller.
    convenio.setDataAssinatura(QStringLiteral("2013-06-01"));
    convenio.setDataTermino(QStringLiteral("2014-06-01"));
    convenio.setObjeto(QStringLiteral("REFORMA"));
}

void addContrato(TXMLListaCadastros_t lista) {
    auto contrato = addRegister<TXMLContratoInicial_t>(lista, "ContratoInicial", "INCLUSAO");
    auto numero = contrato.Numero();
    numero.setNumero(QStringLiteral("72013"));
    numero.setAno(QStringLiteral("2013"));
    contrato.setTipoContratacao(1);
    auto especial = contrato.IdentificacaoContratado().IdentificacaoEspecial();
    especial.setTipo(QStringLiteral("03"));
    especial.setNumero(QStringLiteral("321"));
    contrato.setNumeroProcessoNoOrgao(QStringLiteral("0007/2013"));
    contrato.setObjeto(QStringLiteral("LIMPEZA"));
    contrato.setDataAssinatura(QStringLiteral("2013-01-02"));
    contrato.setDataTermino(QStringLiteral("2013-12-31"));
}

// Each amendment points at its parent by number and year: 772013 of 2013 is the agreement from
// addConvenio, 72013 of 2013 the contract from addContrato. Changing a number there means changing
// it here too if the sample is to stay coherent.
void addTermos(TXMLListaCadastros_t lista) {
    auto convenio = addRegister<TXMLTermosAditivosConvenio_t>(lista, "TermosAditivosConvenio", "INCLUSAO");
    convenio.setNumeroTermo(QStringLiteral("1"));
    convenio.setAnoEmissao(QStringLiteral("2013"));
    auto numeroConvenio = convenio.NumeroConvenio();
    numeroConvenio.setNumero(QStringLiteral("772013"));
    numeroConvenio.setAno(QStringLiteral("2013"));
    convenio.setDescricaoAlteracao(QStringLiteral("PRAZO"));
    convenio.setDataAssinatura(QStringLiteral("2013-09-05"));

    auto contrato = addRegister<TXMLTermosAditivosContrato_t>(lista, "TermosAditivosContrato", "INCLUSAO");
    contrato.setNumeroTermo(QStringLiteral("2"));
    contrato.setAnoEmissao(QStringLiteral("2013"));
    auto numeroContrato = contrato.NumeroContrato();
    numeroContrato.setNumero(QStringLiteral("72013"));
    numeroContrato.setAno(QStringLiteral("2013"));
    contrato.setDescricaoAlteracao(QStringLiteral("VALOR"));
    contrato.setDataAssinatura(QStringLiteral("2013-10-20"));
}

TEST(CadastrosContabeisReenvio, RegistersMatchTheExpectedDocumentAndItsSchema) {
    TXMLDocument doc;
    // The root handle is a temporary that ends with this statement; the list remains usable
    // because doc holds the tree.
    auto lista = createWithHeader(doc).ListaCadastros();
    // The re-send window's order of kinds, which puts contracts before agreement amendments.
    for (auto add : {addCodigos, addDomicilio, addCredor, addInscricao, addHistorico, addConvenio,
                     addContrato, addTermos})
        add(lista);

    // Serialized once, before the getters below run, so the golden comparison and the schema check
    // judge the same bytes and reading back cannot influence them.
    const QByteArray written = writtenBytes(doc);
    expectGolden(written, QStringLiteral("cadastros_reenvio.xml"));
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());

    // A kind's getter reaches its first register.
    EXPECT_EQ(lista.CodigoAplicacao().OperacaoCadastro(), QStringLiteral("INCLUSAO"));
    EXPECT_EQ(lista.CodigoAplicacao().CodigoAplicacaoFixo(), 110);
    EXPECT_EQ(lista.ConvenioInicial().Legislacao().Tipo(), 2);
    // Level 2 holds the children of Descritor and of the list, so registers are counted there.
    // Both codes of addCodigos must appear, although the getter above reaches just one.
    EXPECT_EQ(elementNamesAt(written, 2).count(QStringLiteral("CodigoAplicacao")), 2);
}

TEST(CadastrosContabeisReenvio, HeaderAloneIsAValidDocument) {
    TXMLDocument doc;
    createWithHeader(doc);
    const QByteArray written = writtenBytes(doc);
    // Level 1 is the root's direct children. The list must be missing altogether, not present and
    // empty.
    EXPECT_EQ(elementNamesAt(written, 1), QStringList{QStringLiteral("Descritor")});
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());
}

TEST(CadastrosContabeisReenvio, CreditorAccountsAreGenericPrefixedItems) {
    TXMLDocument doc;
    auto credor = addRegister<TXMLCredorFornecedorDevedor_t>(createWithHeader(doc).ListaCadastros(),
                                                             "CredorFornecedorDevedor", "INCLUSAO");
    auto cpf = credor.Identificacao().CPF();
    cpf.setTipo(QStringLiteral("02"));
    cpf.setNumero(QStringLiteral("12345678909"));
    credor.setNome(QStringLiteral("JOAO DA SILVA"));
    auto telefone = credor.Telefone();
    telefone.setDDD(QStringLiteral("11"));
    telefone.setNumero(QStringLiteral("55550000"));
    // Accounts 100, 101 and 102 go in. The count shows that three exist and the text check looks
    // for 102, the last, so Add has to append a new item on each call.
    for (int i = 0; i < 3; ++i) {
        auto conta = credor.ContaCorrente().Add();
        conta.setBanco(QStringLiteral("001"));
        conta.setAgencia(QStringLiteral("0001"));
        conta.setContaCorrente(QString::number(100 + i));
    }

    const QByteArray written = writtenBytes(doc);
    EXPECT_EQ(credor.ContaCorrente().Count(), 3);
    // Line ends and the eight spaces are part of the match: with two spaces a level, Telefone
    // stands at level 3 and its parts at level 4. The wrapper has no prefix while its parts carry
    // gen:.
    EXPECT_TRUE(
        written.contains("<Telefone>\r\n        <gen:DDD>11</gen:DDD>\r\n        <gen:Numero>55550000"));
    // The outer ContaCorrente is the account item, the inner gen:ContaCorrente its number.
    EXPECT_TRUE(written.contains("<ContaCorrente>\r\n        <gen:Banco>001</gen:Banco>\r\n        "
                                 "<gen:Agencia>0001</gen:Agencia>\r\n        <gen:ContaCorrente>102"));
    EXPECT_EQ(xml::schemaErrors(written, kCadastrosContabeis), QStringList());
}

} // namespace
