/*
 * Puts fixed sample values into the planning and balance-sheet documents, so that tests can
 * compare what is written with known files. For the PPA, LDO and LOA, one function per document
 * fills the header and then passes the content handle to a template that the initial and the
 * updated document share. Handles travel by value, yet what is set through a copy lands in the
 * document the handle was reached from. Reaching an element puts it into the document, so the
 * order of the statements is the order of the XML, and a document with its order check on refuses
 * elements added too late. The values are repeated in the golden files, so a change here needs the
 * same change there.
 */
#pragma once

#include "bindings/Balancos.h"
#include "bindings/planning/CadastroPlanejamento.h"
#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"
#include "bindings/planning/PPA.h"

// Small, complete fillings of the planning and balance-sheet documents, each element reached in
// its table's order, as the generators fill them. The documents that share shapes under other
// class names share one filling, written once over the accessor names.
namespace audesp::xml::test::planningfill {

// Keeps the amounts exact by giving them as whole hundredths: cents(80050) stands for 800.50 and
// cents(-1250) for -12.50, with no floating-point step between.
inline Decimal cents(std::int64_t value) {
    return Decimal::fromCents(value);
}

// Sets the five fields the planning headers have in common. Callers add the fields of their own
// document afterwards, through their own handle, because those elements follow the common ones.
// The text goes through fromLatin1, so tipoDocumento has to stay plain ASCII in this UTF-8 source.
inline void header(planning::TXMLDescritor_t_gen descritor, const char* tipoDocumento) {
    descritor.setAnoExercicio(2014);
    descritor.setTipoDocumento(QString::fromLatin1(tipoDocumento));
    descritor.setEntidade(7);
    descritor.setMunicipio(QStringLiteral("0123"));
    descritor.setDataCriacaoXML(QDate(2014, 5, 2));
}

// A template because the Legislacao classes of the documents are separate types with the same
// setters. Tipo is written as an attribute of the element (Tipo="05") and Numero is set after it.
template <class Legislacao> void act(Legislacao legislacao, const char* tipo, const char* numero) {
    legislacao.setTipo(QString::fromLatin1(tipo));
    legislacao.setNumero(QString::fromLatin1(numero));
}

// Programs and actions both carry this triple. The fillings give an action other numbers than its
// program (201 and 3 against 201 and 1 in the PPA), so a mix-up of the two handles shows in the
// golden file.
template <class Entidade> void budgetEntity(Entidade entidade, int orgao, int uo, int ue) {
    entidade.setOrgao(orgao);
    entidade.setUO(uo);
    entidade.setUE(ue);
}

// Both indexes are text, so the decimal comma of "12,5" is passed on as given rather than
// formatted from a number. The PPA sets its yearly quantities after this call; the LOA adds
// nothing more.
template <class Indicador> void indicator(Indicador indicador, const char* codigo) {
    indicador.setCodigoIndicador(QString::fromLatin1(codigo));
    indicador.setIndiceRecente(QStringLiteral("12,5"));
    indicador.setIndiceFuturo(QStringLiteral("20"));
}

// ---- planning register ----

template <class Indicador> void registeredIndicator(Indicador indicador, const char* codigo) {
    // Used for the indicators inside a program and again for those of the indicator register,
    // which have the same three fields; code "001" therefore stands in both places with the same
    // name and unit.
    indicador.setCodigoIndicador(QString::fromLatin1(codigo));
    indicador.setNomeIndicador(QStringLiteral("Cobertura"));
    indicador.setUnidadeMedida(QStringLiteral("%"));
}

// With `withProgram` false the register has neither programs nor their indicator register.
inline void cadastroPlanejamento(cadastroplanejamento::TXMLCadastroPlanejamento root,
                                 bool withProgram = true) {
    // The handle is kept in a variable because CicloOrcamento has to be set after the common
    // fields that header() writes through its copy.
    auto descritor = root.Descritor();
    header(descritor, "PLAN-CADASTRO");
    descritor.setCicloOrcamento(QStringLiteral("3"));
    // Each row holds the type, the number and the description of one act. Two rows make the
    // LeisDecretos element repeat.
    const char* laws[][3] = {{"03", "1234/2013", "Lei Orçamentária Anual - Inicial"},
                             {"01", "98/2013", "Plano Plurianual"}};
    for (const auto& law : laws) {
        auto item = root.LeisDecretos().Add();
        auto legislacao = item.Legislacao();
        act(legislacao, law[0], law[1]);
        legislacao.setDataPublicacao(QDate(2013, 12, 20));
        legislacao.setDataVigencia(QDate(2014, 1, 1));
        // The description has accented letters, which take two bytes each in this source. fromUtf8
        // joins them again, where fromLatin1 would make two characters of each.
        item.setDescricao(QString::fromUtf8(law[2]));
    }
    if (withProgram) {
        auto programa = root.Programa().Add();
        programa.setNumeroPrograma(QStringLiteral("0004"));
        programa.setTipoPrograma(QStringLiteral("1"));
        programa.setClassificacaoPrograma(QStringLiteral("02"));
        // The ampersand and the accented letter are deliberate content: the first must be escaped
        // for the file to be well-formed XML, the second tests the output encoding.
        programa.setNomePrograma(QStringLiteral("Saúde & Vida"));
        programa.setObjetivoPrograma(QStringLiteral("Atender"));
        programa.setJustificativaPrograma(QStringLiteral("Demanda"));
        registeredIndicator(programa.Indicador().Add(), "001");
        registeredIndicator(programa.Indicador().Add(), "002");
    }
    auto acao = root.Acao().Add();
    // AcaoGoverno() is called twice but yields one element: the second call reaches the one the
    // first call created.
    acao.AcaoGoverno().setNumeroAcao(QStringLiteral("2001"));
    acao.AcaoGoverno().setTipoAcao(QStringLiteral("2"));
    acao.setNomeAcao(QStringLiteral("Manter"));
    acao.setMetaAcao(QStringLiteral("100"));
    acao.setUnidadeMedidaAcao(QStringLiteral("unidade"));
    // The condition is tested a second time, not merged with the one above, because the indicator
    // register stands after Acao while the programs stand before it. Joining the two blocks would
    // put one of them out of order.
    if (withProgram) {
        auto cadastro = root.CadastroIndicadores().Add();
        cadastro.setNumeroPrograma(QStringLiteral("0004"));
        registeredIndicator(cadastro.Indicador().Add(), "001");
    }
}

// ---- PPA ----

template <class Conteudo> void ppaContent(Conteudo conteudo) {
    // Serves both the initial and the updated PPA, whose content classes differ only in name as
    // far as these accessors go. The blocks follow the document: act, summary, program with its
    // indicator and action, then the revenue estimates.
    act(conteudo.Legislacao().Add(), "01", "98/2013");
    auto sumario = conteudo.SumarioPPA();
    sumario.setQuantidadeProgramas(1);
    sumario.setPrevisaoTotalReceitas(cents(100000));
    sumario.setDespesaTotalProgramas(cents(80050));
    sumario.setDespesaTotalAcoes(cents(60025));
    auto programa = conteudo.ProgramaContinuado().Add();
    programa.setCodigoPrograma(QStringLiteral("0004"));
    budgetEntity(programa.EntidadeOrcamentaria(), 2, 201, 1);
    programa.setCustoTotalPrograma(cents(80050));
    auto indicador = programa.IndicadorPlurianual().Add();
    indicator(indicador, "001");
    indicador.setQuantidadeAno1(QStringLiteral("10"));
    indicador.setQuantidadeAno2(QStringLiteral("12"));
    indicador.setQuantidadeAno3(QStringLiteral("14"));
    indicador.setQuantidadeAno4(QStringLiteral("16"));
    auto acao = programa.AcaoDoProgramaPPA().Add();
    budgetEntity(acao.EntidadeOrcamentaria(), 2, 201, 3);
    acao.setCodigoAcao(QStringLiteral("2001"));
    int year = 0;
    // A braced list is evaluated from left to right, so the four year elements are reached in
    // order before the first is filled. The loop works on copies of the handles, which still set
    // the elements in the document.
    for (auto mfcf : {acao.MFCFAno1(), acao.MFCFAno2(), acao.MFCFAno3(), acao.MFCFAno4()}) {
        mfcf.setQuantidadeMetaFisica(QString::number(++year));
        // The increment in the line above has already taken place, so year runs from 1 to 4 here:
        // year 1 gets quantity "1" and 150.00, year 4 gets "4" and 600.00.
        mfcf.setValorCustoFinanceiro(cents(15000 * year));
    }
    const struct {
        const char* tipo;
        const char* codigo;
        const char* deducao;
        int sign;
    } revenues[] = {{"DIRETA", "11120200", "1", 1}, {"INDIRETA", "17240100", "2", -1}};
    // The second row has sign -1, so its four amounts are negative: year 1 is 250.00 in the first
    // estimate and -250.00 in the second. This covers negative decimals as well as the repeated
    // element.
    for (const auto& revenue : revenues) {
        auto estimativa = conteudo.EstimativaReceitasPPA().Add();
        auto receita = estimativa.Receita();
        receita.setTipo(QString::fromLatin1(revenue.tipo));
        receita.setCodigo(QString::fromLatin1(revenue.codigo));
        estimativa.setReceitaDeducao(QString::fromLatin1(revenue.deducao));
        estimativa.setValorAno1(cents(revenue.sign * 25000));
        estimativa.setValorAno2(cents(revenue.sign * 26000));
        estimativa.setValorAno3(cents(revenue.sign * 27000));
        estimativa.setValorAno4(cents(revenue.sign * 28000));
    }
}

// The start year of the plan is the only header field added to the common five here.
inline void ppaInicial(ppainicial::TXMLPPAInicial_t root) {
    auto descritor = root.Descritor();
    header(descritor, "PLAN-PPA-INICIAL");
    descritor.setAnoInicioPPA(QStringLiteral("2014"));
    ppaContent(root.PPAConteudo());
}

// The updated plan adds the month after the start year, which makes a header of seven fields, and
// its content element has a name of its own although the filling is shared.
inline void ppaAtualizado(ppaatualizado::TXMLPPAAtualizado_t root) {
    auto descritor = root.Descritor();
    header(descritor, "PLAN-PPA-ATUALIZADO");
    descritor.setAnoInicioPPA(QStringLiteral("2014"));
    descritor.setMesExercicio(QStringLiteral("04"));
    ppaContent(root.PPAConteudoAtualizado());
}

// ---- LDO ----

template <class Conteudo>
void ldoContent(Conteudo conteudo, const QStringList& programas = {"0001", "0002", "0003"}) {
    act(conteudo.Legislacao().Add(), "02", "55/2013");
    // The count is fixed at 3 and agrees with the default list of programs. It doesn't follow the
    // argument, so a caller that passes another list still gets 3 here.
    conteudo.SumarioLDO().setQuantidadeProgramas(3);
    auto metas = conteudo.MetasFiscais();
    metas.setMetasReceitasAnuais(cents(100000));
    metas.setMetasDespesasAnuais(cents(95000));
    metas.setResultadoPrimario(cents(5000));
    // The negative nominal result, the zero below it and the odd cent of 3000.01 cover three ways
    // an amount can look when written.
    metas.setResultadoNominal(cents(-1250));
    metas.setMontanteDaDividaFlutuante(cents(0));
    metas.setMontanteDaDividaFundada(cents(300001));
    // The list is reached before the loop on purpose: with no programs the document still holds an
    // empty ListaProgramasPriorizados element, where reaching it inside the loop would leave it
    // out.
    auto lista = conteudo.ListaProgramasPriorizados();
    for (const QString& codigo : programas)
        lista.CodigoPrograma().Add(codigo);
}

inline void ldoInicial(ldoinicial::TXMLLDOInicial_t root) {
    header(root.Descritor(), "PLAN-LDO-INICIAL");
    ldoContent(root.LDOConteudo());
}

// Differs from the initial LDO in the month, set after the common header fields, and in the name
// of the content element.
inline void ldoAtualizada(ldoatualizada::TXMLLDOAtualizada_t root) {
    auto descritor = root.Descritor();
    header(descritor, "PLAN-LDO-ATUALIZADA");
    descritor.setMesExercicio(QStringLiteral("08"));
    ldoContent(root.LDOConteudoAtualizado());
}

// ---- LOA ----

template <class Programa> void loaProgram(Programa programa, const char* codigo) {
    // Fills a continued and a non-continued program alike, since both classes offer the same
    // accessors. Each program costs 500.00 and has one action for the same amount, which the
    // totals in loaContent rely on.
    programa.setCodigoPrograma(QString::fromLatin1(codigo));
    budgetEntity(programa.EntidadeOrcamentaria(), 2, 201, 1);
    programa.setCustoAnualPrograma(cents(50000));
    indicator(programa.IndicadorAnual().Add(), "001");
    auto acao = programa.AcaoDoProgramaLOA().Add();
    budgetEntity(acao.EntidadeOrcamentaria(), 2, 202, 1);
    acao.setFuncaoGoverno(QStringLiteral("10"));
    acao.setSubfuncaoGoverno(QStringLiteral("301"));
    acao.setCodigoAcao(QStringLiteral("0004"));
    acao.MFCFAno().setQuantidadeMetaFisica(cents(1050));
    acao.MFCFAno().setValorCustoFinanceiro(cents(50000));
}

// The summary is written before the programs it sums up, so its figures are literals that must be
// kept in step by hand: two programs of 500.00 give 1000.00, for the programs and for their
// actions.
template <class Conteudo> void loaContent(Conteudo conteudo) {
    act(conteudo.Legislacao().Add(), "03", "1234/2013");
    auto sumario = conteudo.SumarioLOA();
    sumario.setQuantidadeProgramas(2);
    sumario.setDespesaTotalProgramas(cents(100000));
    sumario.setDespesaTotalAcoes(cents(100000));
    loaProgram(conteudo.ProgramaContinuadoAnual().Add(), "0004");
    loaProgram(conteudo.ProgramaNaoContinuado().Add(), "0009");
}

inline void loaInicial(loainicial::TXMLLOAInicial_t root) {
    header(root.Descritor(), "PLAN-LOA-INICIAL");
    loaContent(root.LOAConteudo());
}

// Split from the filling of the body because the updated LOA goes on in two ways after this
// header, with its content or with a negative declaration.
inline void loaAtualizadaHeader(loaatualizada::TXMLLOAAtualizada_t root) {
    auto descritor = root.Descritor();
    header(descritor, "PLAN-LOA-ATUALIZADA");
    descritor.setMesExercicio(QStringLiteral("04"));
}

// Annex 18 with `acts` statements, appended between the percentage and the totals.
inline void annex18(loaatualizada::TXMLQuadroAnexo18_t quadro, int acts) {
    quadro.setReceitaPrevista(cents(100000));
    quadro.setPercentualAutorizadoSuplementacao(cents(1500));
    // Counts from 1 so that the amounts grow with the act: for Suplementacao by Anulacao the first
    // act has 1.00 and the second 2.00. Any act after the first gets the number 11/2014.
    for (int i = 1; i <= acts; ++i) {
        auto demonstrativo = quadro.DemonstrativoAltOrcam().Add();
        act(demonstrativo.Legislacao(), "05", i == 1 ? "10/2014" : "11/2014");
        demonstrativo.setFinalidade(QStringLiteral("Suplementação"));
        demonstrativo.setSuplementacaoAnulacao(cents(100 * i));
        demonstrativo.setSuplementacaoExcesso(cents(200 * i));
        demonstrativo.setSuplementacaoSuperavit(cents(300 * i));
        demonstrativo.setEspecialAnulacao(cents(0));
        demonstrativo.setEspecialExcesso(cents(0));
        demonstrativo.setEspecialSuperavit(cents(400 * i));
    }
    // The totals are the sums for two acts: 100 + 200 = 300, 200 + 400 = 600, 300 + 600 = 900 and
    // 400 + 800 = 1200 cents. They stay the same for another number of acts, so they add up only
    // when acts is 2.
    quadro.setTotalSuplementacaoAnulacao(cents(300));
    quadro.setTotalSuplementacaoExcesso(cents(600));
    quadro.setTotalSuplementacaoSuperavit(cents(900));
    quadro.setTotalEspecialAnulacao(cents(0));
    quadro.setTotalEspecialExcesso(cents(0));
    quadro.setTotalEspecialSuperavit(cents(1200));
}

inline void loaAtualizada(loaatualizada::TXMLLOAAtualizada_t root) {
    loaAtualizadaHeader(root);
    auto conteudo = root.LOAConteudoAtualizado();
    loaContent(conteudo);
    // Two acts are what the fixed totals of the annex add up to. The annex comes last because it
    // follows the programs in the content element.
    annex18(conteudo.QuadroAnexo18(), 2);
}

// The content accessor is not touched here, since merely reaching it would add a
// LOAConteudoAtualizado element beside the declaration.
inline void loaAtualizadaNegativa(loaatualizada::TXMLLOAAtualizada_t root) {
    loaAtualizadaHeader(root);
    root.setDeclaracaoNegativa(QStringLiteral("Não houve alteração no período"));
}

// ---- balance sheets ----

inline void balanceSheets(balancos::TXMLBalancosType root, int entities) {
    // This header is filled in place: its elements belong to the balance-sheet classes, and it
    // ends with the reference year. The creation date lies in the year after the exercise.
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(2014);
    descritor.setTipoDocumento(QStringLiteral("BALANCO-ISOLADO"));
    descritor.setEntidade(7);
    descritor.setMunicipio(QStringLiteral("0123"));
    descritor.setDataCriacaoXML(QDate(2015, 3, 31));
    descritor.setAnoReferencia(2014);
    for (int i = 0; i < entities; ++i) {
        auto entidade = root.BalancosEntidade().Add();
        // Numbers the entities from 0, so the first one also shows that a zero is written out.
        // With entities 0 the loop adds nothing and the document ends after its header.
        entidade.setEntidadeCtb(i);
        auto orcamentario = entidade.BalancoOrcamentario();
        orcamentario.setReceitaPrevistaAtualizada(cents(100000));
        orcamentario.setTotalReceitaArrecadada(cents(98765));
        orcamentario.setDotacaoAtualizada(cents(100000));
        orcamentario.setTotalDespesaEmpenhada(cents(90001));
        auto financeiro = entidade.BalancoFinanceiro();
        financeiro.setSaldoExercAnterior(cents(1000));
        financeiro.setTotalReceitaOrcamentaria(cents(98765));
        financeiro.setTotalReceitaExtraOrcamentaria(cents(500));
        financeiro.setTotalDespesaOrcamentaria(cents(90001));
        financeiro.setTotalDespesaExtraOrcamentaria(cents(400));
        // The closing balance follows from the lines above, in cents: 1000 + 98765 + 500 - 90001 -
        // 400 = 9864. The financial assets below repeat it, so these figures change together.
        financeiro.setSaldoExercAtual(cents(9864));
        auto patrimonial = entidade.BalancoPatrimonial();
        patrimonial.setTotalAtivoFinanceiro(cents(9864));
        patrimonial.setTotalAtivoPermanente(cents(250000));
        patrimonial.setTotalPassivoFinanceiro(cents(3000));
        patrimonial.setTotalPassivoPermanente(cents(12000));
        auto variacoes = entidade.DemVariacoesPatrimoniais();
        variacoes.setTotalVariacoesAtivas(cents(120000));
        variacoes.setTotalVariacoesPassivas(cents(125000));
        // The result is the difference of the two totals above, 120000 - 125000 = -5000 cents,
        // which gives each entity one negative amount.
        variacoes.setResultadoEconomico(cents(-5000));
    }
}

} // namespace audesp::xml::test::planningfill
