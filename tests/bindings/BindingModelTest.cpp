/*
 * Exercises the binding layer on a toy schema: typed handles create, read, insert and delete
 * elements in a document, and the writer turns that document into text the tests search. Handles
 * share the document's state, so a change made through one shows in the others and in the next
 * text written. Single elements such as the header are created when first reached, which makes the
 * order of calls matter while the order check is on.
 */
#include "ToyDocument.h"

#include "bindings/DocumentWriter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace audesp;
using namespace audesp::xml;
using namespace audesp::xml::toy;

namespace {

// Google Test builds a new fixture for each test, so elements left by one test are not seen by the
// next.
class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        // Switched on before the root exists, so every element a test creates falls under the
        // check unless the test turns it off.
        doc.setChecksOrder(true);
        root = doc.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("AUDESP_TOY_2014_A"));
    }
    QString text() {
        return QString::fromLatin1(
            CourtDocumentWriter(QStringLiteral("1.2.3.4"), nullptr).documentBytes(doc, {}));
    }

    TXMLDocument doc;
    TXMLMovimento_t root;
};

// Each case sets one value on an otherwise empty item and looks for the exact text. Money takes
// two decimals, so 1234.565 is written as 1234.57, while the rate takes four, so 0.5 becomes
// 0.5000. An empty text still writes its element.
TEST_F(Binding, WritesEachValueAsItsKindSays) {
    const struct {
        const char* name;
        std::function<void(TXMLValores_t&)> set;
        const char* written;
    } cases[] = {
        {"zero", [](TXMLValores_t& v) { v.setQuantidade(0); }, "<Quantidade>0</Quantidade>"},
        {"negative", [](TXMLValores_t& v) { v.setQuantidade(-5); }, "<Quantidade>-5</Quantidade>"},
        {"empty text", [](TXMLValores_t& v) { v.setNome(QString()); }, "<Nome/>"},
        {"markup", [](TXMLValores_t& v) { v.setNome(QStringLiteral("A & B <C>")); },
         "<Nome>A &amp; B &lt;C&gt;</Nome>"},
        {"comma kept", [](TXMLValores_t& v) { v.setNome(QStringLiteral("RUA A,10")); },
         "<Nome>RUA A,10</Nome>"},
        {"leading zeros", [](TXMLValores_t& v) { v.setCodigo(QStringLiteral("0123")); },
         "<Codigo>0123</Codigo>"},
        {"money", [](TXMLValores_t& v) { v.setValor(Decimal(-5)); }, "<Valor>-5.00</Valor>"},
        {"money rounded", [](TXMLValores_t& v) { v.setValor(Decimal::fromUnits(1234565, 3)); },
         "<Valor>1234.57</Valor>"},
        {"row scale", [](TXMLValores_t& v) { v.setTaxa(Decimal::fromUnits(5, 1)); }, "<Taxa>0.5000</Taxa>"},
        {"date", [](TXMLValores_t& v) { v.setData(QDate(2014, 3, 9)); }, "<Data>2014-03-09</Data>"},
        {"date as text", [](TXMLValores_t& v) { v.setData(QStringLiteral("2014-12-31")); },
         "<Data>2014-12-31</Data>"},
        {"attribute", [](TXMLValores_t& v) { v.setOrdem(7); }, "<Valores Ordem=\"7\"/>"},
        {"controls dropped",
         [](TXMLValores_t& v) {
             // The literal is split because a hex escape takes every hex digit that follows:
             // unsplit, \x07c would be one character. The tab survives, while 0x07 and 0x1b, which
             // XML 1.0 does not allow, are dropped.
             v.setNome(QStringLiteral("a\tb\x07"
                                      "c\x1b"));
         },
         "<Nome>a\tbc</Nome>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A document for each case, so a value set by an earlier one cannot satisfy the search.
        TXMLDocument fresh;
        auto item = fresh.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X")).Valores().Add();
        c.set(item);
        const QString written =
            QString::fromLatin1(CourtDocumentWriter(QStringLiteral("1"), nullptr).documentBytes(fresh, {}));
        EXPECT_TRUE(written.contains(QLatin1String(c.written))) << written.toStdString();
    }
}

// A missing text reads as a null string, but a missing number or attribute throws, as no integer
// could tell absent from zero. The bare Valores tag proves that none of these reads left an
// element behind.
TEST_F(Binding, SettingTwiceKeepsOneElementAndReadingCreatesNone) {
    auto item = root.Valores().Add();
    EXPECT_TRUE(item.Nome().isNull());
    EXPECT_THROW(item.Quantidade(), BindingError);
    EXPECT_THROW(item.Ordem(), BindingError);
    EXPECT_FALSE(item.HasChild("Nome"));
    EXPECT_TRUE(text().contains(QLatin1String("<Valores/>")));

    item.setNome(QStringLiteral("first"));
    item.setNome(QStringLiteral("second"));
    item.setValor(Decimal::fromCents(-1));
    EXPECT_EQ(item.Nome(), QStringLiteral("second"));
    EXPECT_EQ(item.Valor(), Decimal::fromCents(-1));
    EXPECT_EQ(text().count(QLatin1String("<Nome>")), 1);
}

// Even a plain call to Descritor creates the element, so with Valores already present it throws.
// The failed Add on OrgaoRecebedor leaves nothing behind: after the Insert the count is 1, not 2.
TEST_F(Binding, CreatingBeforeALaterSiblingIsAnErrorWhenChecked) {
    root.Valores().Add();
    EXPECT_THROW(root.Descritor(), BindingError);

    auto lista = root.ContasCorrentes().Add();
    lista.OrgaoConcessor().Add();
    EXPECT_THROW(lista.OrgaoRecebedor().Add(), BindingError);
    EXPECT_NO_THROW(lista.OrgaoRecebedor().Insert(0)); // before the later sibling: in order
    EXPECT_EQ(lista.OrgaoRecebedor().Count(), 1);

    // With the check off the same call succeeds, and the header lands after Valores, because
    // elements are written in the order they stand.
    doc.setChecksOrder(false);
    root.Descritor().setMesExercicio(3); // unchecked: written where it was created
    const QString written = text();
    EXPECT_LT(written.indexOf(QLatin1String("<Valores/>")), written.indexOf(QLatin1String("<Descritor>")));
}

// AddInOrder looks for the item's place instead of appending. The entities grow as 1, then 2 1,
// then 2 1 3, then 2 4 1 3: receivers stand before grantors, and each new item goes after those of
// its own tag.
TEST_F(Binding, ItemsAddedInOrderStandAtTheirPlaceInTheSequence) {
    auto lista = root.ContasCorrentes().Add();
    lista.OrgaoConcessor().AddInOrder().setEntidade(1);
    lista.OrgaoRecebedor().AddInOrder().setEntidade(2); // before the later tag, order check on
    lista.OrgaoConcessor().AddInOrder().setEntidade(3);
    lista.OrgaoRecebedor().AddInOrder().setEntidade(4); // after its own tag's items
    const QString written = text();
    QStringList order;
    // The opening tag is 10 characters long, so at + 10 is the first character of the value. Only
    // one character is taken, which is why the entities are single digits.
    for (qsizetype at = written.indexOf(QLatin1String("<Entidade>")); at >= 0;
         at = written.indexOf(QLatin1String("<Entidade>"), at + 1))
        order << written.mid(at + 10, 1);
    EXPECT_EQ(order, (QStringList{"2", "4", "1", "3"}));

    // Between the holder's header and the items of a later row.
    TXMLDocument fresh;
    fresh.setChecksOrder(true);
    auto other = fresh.Create<TXMLMovimento_t>(kMovimento, QStringLiteral("X"));
    // The call is made for its effect: it creates the empty header that Valores must follow.
    other.Descritor();
    other.ContasCorrentes().Add();
    EXPECT_NO_THROW(other.Valores().AddInOrder());
    const QString placed =
        QString::fromLatin1(CourtDocumentWriter(QStringLiteral("1.2.3.4"), nullptr).documentBytes(fresh, {}));
    // The tags are searched without their closing bracket, as empty elements are written in the
    // self-closed form.
    EXPECT_LT(placed.indexOf(QLatin1String("<Descritor")), placed.indexOf(QLatin1String("<Valores")));
    EXPECT_LT(placed.indexOf(QLatin1String("<Valores")), placed.indexOf(QLatin1String("<ContasCorrentes")));
}

// A collection is a live view of its holder, filtered by tag. The one fetched while empty later
// counts both its own item and the one added through AddChild, and leaves out the grantor between
// the same parent's children.
TEST_F(Binding, CollectionsHoldTheItemsOfTheirTagOnly) {
    auto codigos = root.Valores().Add().CodigoPrograma();
    codigos.Add(QStringLiteral("0002"));
    codigos.Insert(0, QStringLiteral("0001"));
    ASSERT_EQ(codigos.Count(), 2);
    EXPECT_EQ(codigos.Item(0), QStringLiteral("0001"));
    EXPECT_EQ(codigos.Item(1), QStringLiteral("0002"));

    auto lista = root.ContasCorrentes().Add();
    auto recebedores = lista.OrgaoRecebedor();
    EXPECT_EQ(recebedores.Count(), 0);
    EXPECT_THROW(recebedores.Item(0), BindingError);

    recebedores.Add().setEntidade(1);
    lista.AddChild<TXMLCC_OrgaoRecebedor_t>("OrgaoRecebedor").setEntidade(2); // typed like an appended one
    lista.OrgaoConcessor().Add().setEntidade(3);
    EXPECT_EQ(recebedores.Count(), 2);
    EXPECT_EQ(recebedores.Item(1).Entidade(), 2);
    EXPECT_EQ(lista.OrgaoConcessor().Item(0).Entidade(), 3);

    // Deleting moves the later items down, so entity 2 is now at index 0.
    recebedores.Delete(0);
    EXPECT_EQ(recebedores.Item(0).Entidade(), 2);
    // Clear removes the items of this tag alone; the grantor under the same holder must remain.
    recebedores.Clear();
    EXPECT_EQ(recebedores.Count(), 0);
    EXPECT_EQ(lista.OrgaoConcessor().Count(), 1);
    EXPECT_FALSE(text().contains(QLatin1String("<OrgaoRecebedor")));
}

// AddChild checks the tag and the requested type against the holder's table at run time. It throws
// for a known tag asked for with another type, for an unknown tag, and for a child below an item
// that holds plain text.
TEST_F(Binding, ChildrenAreReachedOnlyAsTheirTableSays) {
    EXPECT_THROW(root.AddChild<TXMLValores_t>("Descritor"), BindingError);
    EXPECT_THROW(root.AddChild<TXMLValores_t>("Nada"), BindingError);
    EXPECT_THROW(
        root.Valores().Add().CodigoPrograma().Add(QStringLiteral("1")).AddChild<TXMLValores_t>("Valores"),
        BindingError);
}

// Descritor is written bare while its children carry the gen prefix. A bare tag must belong to its
// holder's namespace, or the text would need an empty xmlns to leave the default one.
TEST_F(Binding, TagsTakeTheirPrefixOrTheirHoldersNamespace) {
    auto descritor = root.Descritor();
    descritor.setAnoExercicio(QStringLiteral("2014"));
    auto cpf = root.Valores().Add().Credor().CPF();
    cpf.setTipo(QStringLiteral("2"));
    cpf.setNumero(QStringLiteral("12345678909"));
    root.DeclareNamespace(QStringLiteral("g2"), courtNamespace(u"GENERICO")); // declared already: no effect

    const QString written = text();
    EXPECT_TRUE(
        written.contains(QLatin1String("<Descritor>\r\n    <gen:AnoExercicio>2014</gen:AnoExercicio>")));
    EXPECT_TRUE(written.contains(
        QLatin1String("<gen:CPF Tipo=\"2\">\r\n        <gen:Numero>12345678909</gen:Numero>")))
        << written.toStdString();
    EXPECT_FALSE(written.contains(QLatin1String("xmlns:g2")));
    EXPECT_FALSE(written.contains(QLatin1String("xmlns=\"\"")));
}

// GetDocBinding makes the root without declaring the gen prefix that AnoExercicio needs, so
// setting it throws. A second call throws as well, since the document already has its root.
TEST(BindingNamespaces, UndeclaredPrefixIsAnError) {
    TXMLDocument doc;
    auto root = doc.GetDocBinding<TXMLMovimento_t>(kMovimento);
    EXPECT_THROW(root.Descritor().setAnoExercicio(QStringLiteral("2014")), BindingError);
    EXPECT_THROW(doc.GetDocBinding<TXMLMovimento_t>(kMovimento), BindingError);
}

// The same binding type is created with another root constant. Its namespace is declared both as
// the default and as bal, and tags that would be bare take the bal prefix.
TEST(BindingNamespaces, BareTagsBelowAPrefixedRootTakeItsPrefix) {
    TXMLDocument doc;
    auto root = doc.Create<TXMLMovimento_t>(kPrefixedMovimento, QStringLiteral("AUDESP_BALANCOS_2014_A"));
    root.Descritor().setAnoExercicio(QStringLiteral("2014"));
    const QString written =
        QString::fromLatin1(CourtDocumentWriter(QStringLiteral("1"), nullptr).documentBytes(doc, {}));
    const QString base = URI_BASE_AUDESP();
    EXPECT_TRUE(
        written.contains(QStringLiteral("<bal:Movimento xmlns=\"%1balancos\" xmlns:bal=\"%1balancos\" "
                                        "xmlns:gen=\"%1generico\" xmlns:xs=\"%2\"")
                             .arg(base, QLatin1String(kXmlSchemaNamespace))))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("<bal:Descritor>")));
    EXPECT_TRUE(written.contains(
        QStringLiteral("xsi:schemaLocation=\"%1balancos ../balancos/AUDESP_BALANCOS_2014_A.XSD\"")
            .arg(base)));
}

// Checked on a document nobody configured, so the result comes from the default and not from
// setChecksOrder.
TEST(BindingDefaults, TestsCheckOrderUnlessTold) {
    // The test environment turns the check on for every document, so generator tests catch
    // elements created out of order without asking for it.
    EXPECT_TRUE(TXMLDocument().checksOrder());
}

} // namespace
