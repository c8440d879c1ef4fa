/*
 * Covers the lookups that only list rows and the tree of links. A list lookup takes its statement
 * from a definition unless the caller sets another, and opening it fills the dataset that the
 * tests read. The link lookup builds group nodes with their links and moves its dataset to a
 * chosen link.
 */
#include "core/lookup/ListLookup.h"
#include "core/lookup/LinkLookup.h"

#include "LookupTestSupport.h"
#include "support/PrintQt.h"

using namespace audesp;
using namespace audesp::test;

namespace {

class ListLookups : public LookupDbTest {};

TEST_F(ListLookups, EntityLookupListsByNameUnlessTheCallerNarrowedIt) {
    ListLookup all(db(), entityLookupDef());
    all.open();
    EXPECT_EQ(column(all.dataSet(), "NOME"),
              QStringList({"CAMARA MUNICIPAL", "FUNDO DE PREVIDENCIA", "PREFEITURA MUNICIPAL"}));

    // The monthly windows list only the entities that generate documents; a dataset the caller
    // opened keeps its rows when the dialog opens it again.
    ListLookup narrowed(db(), entityLookupDef());
    narrowed.setStatement(Sql("select EMPRESA, NOME from TABEMPRESA where GERA_AUDESP = ? order by EMPRESA",
                              QStringLiteral("S")));
    narrowed.open();
    // Moves off the first row, so that reading the data again would show: a fresh read would start
    // at entity 1, but the name checked below is that of entity 2.
    narrowed.dataSet().last();
    narrowed.open();
    EXPECT_EQ(column(narrowed.dataSet(), "EMPRESA"), QStringList({"1", "2"}));
    EXPECT_EQ(narrowed.dataSet().fieldByName("NOME").asString(), "CAMARA MUNICIPAL");
}

TEST_F(ListLookups, AgreementsCarryTheSupplierAndTheirDirection) {
    ListLookup lookup(db(), agreementLookupDef());
    lookup.open();
    ClientDataSet& ds = lookup.dataSet();
    // Fixes the row order, so that the three columns compared below line up by agreement.
    ds.setIndexFieldNames("CONVENIO");
    EXPECT_EQ(column(ds, "CONVENIO"), QStringList({"1", "2", "3"}));
    // A TIPO that is no number shows its row with no direction instead of failing.
    EXPECT_EQ(column(ds, "TIPO_R_C"), QStringList({"CONCEDIDO", "RECEBIDO", ""}));
    // Agreement 2 has no supplier name and is still listed, with an empty text.
    EXPECT_EQ(column(ds, "NOMEFOR"), QStringList({"JOSE DA SILVA ME", "", "SILVA & FILHOS LTDA"}));
    // A blank before the number does not prevent its reading.
    EXPECT_EQ(agreementDirection(" 3"), "CONCEDIDO");
    EXPECT_EQ(agreementDirection("4"), "RECEBIDO");
}

TEST_F(ListLookups, AmendmentListsCutTheDescriptionAndKeepTheChosenRowAfterSorting) {
    ListLookup contracts(db(), contractAmendmentLookupDef());
    contracts.open();
    ClientDataSet& ds = contracts.dataSet();
    EXPECT_EQ(column(ds, "CONTRATO").first(), "0001/16");
    EXPECT_EQ(column(ds, "CONTRATO").last(), "0002/16");
    for (const QString& text : column(ds, "DESCRICAO"))
        EXPECT_LE(text.size(), 60);
    // The expected text is exactly 60 characters long, so the cut falls at the limit and not
    // earlier.
    EXPECT_TRUE(
        column(ds, "DESCRICAO").contains("PRORROGACAO DO PRAZO DE ENTREGA DO MATERIAL ESCOLAR POR MAIS"));

    ListLookup agreements(db(), agreementAmendmentLookupDef());
    agreements.open();
    // Agreement 3 appears in the agreement list but not in this one.
    EXPECT_EQ(column(agreements.dataSet(), "CONVENIO"), QStringList({"1", "2"}));
    EXPECT_EQ(agreements.dataSet().fieldByName("DTLAN").asDate(), QDate(2016, 9, 1));
}

TEST_F(ListLookups, LinkTreeHasOneRootPerGroupAndPositionsOnTheChosenLink) {
    LinkLookup lookup(db());
    const std::vector<LinkGroupNode> tree = lookup.CARREGA();
    // The size is asserted before the nodes are indexed. A group's text is its code, three blanks
    // and its name; a link's text starts with both codes.
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[0].node.text, "101   ENSINO");
    EXPECT_EQ(tree[1].node.text, "110   GERAL");
    ASSERT_EQ(tree[1].links.size(), 2u);
    EXPECT_EQ(tree[1].links[0].text, "110 000   TESOURO");
    EXPECT_EQ(tree[1].links[1].text, "110 001   PROPRIOS");
    // A group without a name still gets its node: the code and three blanks.
    EXPECT_EQ(tree[3].node.text, "300   ");

    EXPECT_TRUE(lookup.PEGA("110", "001"));
    EXPECT_EQ(lookup.cdsLocVinculo().fieldByName("VINCODIGONOME").asString(), "PROPRIOS");
    EXPECT_EQ(lookup.cdsLocVinculo().fieldByName("VINGRUPONOME").asString(), "GERAL");
    // An empty link code is not taken as a beginning that fits any link of the group.
    EXPECT_FALSE(lookup.PEGA("110", ""));
    EXPECT_FALSE(lookup.PEGA("999", "000"));
    // The two failed calls left the dataset on the link found before.
    EXPECT_EQ(lookup.cdsLocVinculo().fieldByName("VINCODIGO").asString(), "001");
}

} // namespace
