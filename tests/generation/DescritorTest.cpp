/*
 * Checks that each kind of court document gets its header filled from one shared set of values,
 * taking just the fields that belong to it. A table pairs a function that creates a document with
 * the header entries it adds to the five common ones. For each row the test builds a fresh output,
 * runs the creator, then reads the header back from the XML tree as "tag=text" strings and
 * compares the whole list, so a missing, surplus or misplaced element fails.
 */
#include "bindings/BalanceteContabil.h"
#include "bindings/Balancos.h"
#include "bindings/CadastrosContabeis.h"
#include "bindings/CadastrosContabeisReenvio.h"
#include "bindings/ConciliacoesBancarias.h"
#include "bindings/ContasCorrentes.h"
#include "bindings/DocumentWriter.h"
#include "bindings/planning/CadastroPlanejamento.h"
#include "bindings/planning/LDO.h"
#include "bindings/planning/LOA.h"
#include "bindings/planning/PPA.h"
#include "core/db/FbAttachment.h"
#include "generation/DocumentOutput.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"

#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <functional>

using namespace audesp;
using namespace audesp::xml;

namespace {

// "tag=text" of every child of the document's header, in order.
QStringList header(const TXMLDocument& document) {
    QStringList out;
    // The header is taken to be the root's first element child, whatever its name. Without one,
    // libxml2 returns null for the null node, the loop does not run and the list stays empty.
    const xmlNode* descritor = xmlFirstElementChild(document.rootElement());
    for (const xmlNode* child = xmlFirstElementChild(const_cast<xmlNode*>(descritor)); child;
         child = xmlNextElementSibling(const_cast<xmlNode*>(child))) {
        // libxml2 hands back a newly allocated UTF-8 copy that the caller owns, hence the xmlFree
        // once the QString has been built from it.
        xmlChar* text = xmlNodeGetContent(child);
        // The name keeps its prefix, so the expected strings must carry it too, as in
        // "gen:Entidade=5".
        out << detail::qualifiedName(child) + QLatin1Char('=') +
                   QString::fromUtf8(reinterpret_cast<const char*>(text));
        xmlFree(text);
    }
    return out;
}

template <class Root>
std::function<void(generation::DocumentOutput&, const generation::DescritorValues&)>
creating(const DocumentDecl& decl) {
    // The declaration is captured by reference, not copied, so it must outlive the returned
    // function. Root is fixed here at compile time, which lets documents of different types share
    // one table column.
    return [&decl](generation::DocumentOutput& output, const generation::DescritorValues& values) {
        output.create<Root>(decl, values);
    };
}

// Every court document's header is filled by the one routine, in its own element order (the
// tests' trees refuse an element created before a later sibling) and in its own value forms.
TEST(Descritor, EveryDocumentsHeaderTakesTheValuesItHas) {
    const struct {
        const char* name;
        std::function<void(generation::DocumentOutput&, const generation::DescritorValues&)> create;
        // Entries expected after the five common ones, in document order. An empty list is a check
        // as well: the registers must leave out the month although the values carry one.
        QStringList extra;
    } documents[] = {
        // A month is a number in the monthly documents and two digits of text in the planning ones.
        {"trial balance",
         creating<contascontabeis::TXMLBalanceteContabilGeral_t>(contascontabeis::kBalanceteContabilGeral),
         {"gen:MesExercicio=3"}},
        {"current accounts",
         creating<contascorrentes::TXMLDetalheMovimentoMensal_t>(contascorrentes::kDetalheMovimentoMensal),
         {"gen:MesExercicio=3"}},
        {"reconciliations",
         creating<conciliacoes::TXMLConciliacoesBancarias_t>(conciliacoes::kConciliacoesBancarias),
         {"gen:MesExercicio=3"}},
        {"registers",
         creating<cadastroscontabeis2014::TXMLCadastrosContabeis_t>(
             cadastroscontabeis2014::kCadastrosContabeis),
         {}},
        {"re-send registers",
         creating<cadastroscontabeis_reenvio::TXMLCadastrosContabeis_t>(
             cadastroscontabeis_reenvio::kCadastrosContabeis),
         {}},
        {"balance sheets",
         creating<balancos::TXMLBalancosType>(balancos::kBalancos),
         {"gen:AnoReferencia=2015"}},
        {"planning register",
         creating<cadastroplanejamento::TXMLCadastroPlanejamento>(
             cadastroplanejamento::kCadastroPlanejamento),
         {"gen:CicloOrcamento=2014-2017"}},
        {"initial PPA",
         creating<ppainicial::TXMLPPAInicial_t>(ppainicial::kPPAInicial),
         {"gen:AnoInicioPPA=2014"}},
        {"updated PPA",
         creating<ppaatualizado::TXMLPPAAtualizado_t>(ppaatualizado::kPPAAtualizado),
         {"gen:AnoInicioPPA=2014", "gen:MesExercicio=03"}},
        {"initial LDO", creating<ldoinicial::TXMLLDOInicial_t>(ldoinicial::kLDOInicial), {}},
        {"updated LDO",
         creating<ldoatualizada::TXMLLDOAtualizada_t>(ldoatualizada::kLDOAtualizada),
         {"gen:MesExercicio=03"}},
        {"initial LOA", creating<loainicial::TXMLLOAInicial_t>(loainicial::kLOAInicial), {}},
        {"updated LOA",
         creating<loaatualizada::TXMLLOAAtualizada_t>(loaatualizada::kLOAAtualizada),
         {"gen:MesExercicio=03"}},
    };
    // Every row gets these same values, including ones its document has no place for. The month 3
    // must come out as "3" or "03" depending on the document, and the date as 2016-04-05.
    const generation::DescritorValues values{.anoExercicio = QStringLiteral("2016"),
                                             .entidade = 5,
                                             .municipio = QStringLiteral("7107"),
                                             .dataCriacao = QDate(2016, 4, 5),
                                             .mesExercicio = 3,
                                             .cicloOrcamento = QStringLiteral("2014-2017"),
                                             .anoInicioPPA = QStringLiteral("2014"),
                                             .anoReferencia = 2015};
    test::ScriptedInteraction ui;
    generation::RunLog log(ui);
    // The attachment is not opened in this test; it is here because the run environment needs one.
    FbAttachment db;
    generation::RunEnv env{db, log};
    const CourtDocumentWriter writer(QStringLiteral("1.0.0.0"), nullptr);
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        // A new output for each row keeps one document's tree out of the next. The "TIPO" given
        // here, not the shared values, is what the header must show as gen:TipoDocumento.
        generation::DocumentOutput output(env, writer, QStringLiteral("/saida"),
                                          {.fileName = QStringLiteral("X.XML"),
                                           .schemaName = QStringLiteral("X"),
                                           .tipoDocumento = QStringLiteral("TIPO")});
        // This must come before document() is read below, since it creates the root and header
        // being compared.
        d.create(output, values);
        EXPECT_EQ(header(output.document()),
                  QStringList({"gen:AnoExercicio=2016", "gen:TipoDocumento=TIPO", "gen:Entidade=5",
                               "gen:Municipio=7107", "gen:DataCriacaoXML=2016-04-05"}) +
                      d.extra);
    }
}

} // namespace
