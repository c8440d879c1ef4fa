/*
 * Builds a year database on disk and fills it with a fixed, hand-written set of rows, one
 * RowBuilder chain per row. The constructor creates the file, attaches to it and then inserts, and
 * each step needs the one before. The rows are tied together by plain key values: commitments
 * point at budget records through FICHA and at suppliers through CODIF, and accounts at their link
 * through VINGRUPO with VINCODIGO. Changing a key in one table therefore changes which rows pair
 * up in another.
 */
#include "support/LookupFixture.h"

#include "core/text/Decimal.h"

#include <QDate>

namespace audesp::test {

namespace {

// The parse result is dereferenced at once, so the literal has to be a number Decimal::parse
// accepts, written with a point as in "1500.10".
FbValue money(const char* text) {
    return *Decimal::parse(std::string_view(text));
}
// QDate does not throw on an impossible day: date(2016, 2, 30) would give an invalid QDate, so a
// typing slip here shows up only later, in the row.
FbValue date(int y, int m, int d) {
    return QDate(y, m, d);
}
FbValue text(const char* value) {
    return QString::fromUtf8(value);
}

} // namespace

LookupDatabase::LookupDatabase() {
    // The members' order counts at the end too: m_db is declared after m_suite and so is destroyed
    // first, which ends the attachment before the fixture that owns the file goes.
    m_suite.createYearDatabase();
    m_db.open(SuiteFixture::params(m_suite.yearDatabasePath()));
    insertRows();
}

void LookupDatabase::insertRows() {
    FbAttachment& db = m_db;
    // Starts a fresh builder for each row; nothing is written until the chain ends in insert().
    // Latin-1 is enough because the table names are plain ASCII.
    const auto row = [&db](const char* table) { return RowBuilder(db, QString::fromLatin1(table)); };

    row("CADCLI")
        .set("EMPRESA", 1)
        .set("MEXER", "2016")
        .set("CLNT1", "PREFEITURA MUNICIPAL DE DEMO")
        .insert();

    row("TABEMPRESA")
        .set("EMPRESA", 1)
        .set("NOME", "PREFEITURA MUNICIPAL")
        .set("TIPO", 1)
        .set("GERA_AUDESP", "S")
        .insert();
    row("TABEMPRESA")
        .set("EMPRESA", 2)
        .set("NOME", "CAMARA MUNICIPAL")
        .set("TIPO", 2)
        .set("GERA_AUDESP", "S")
        .insert();
    // Entity 3 is the one with GERA_AUDESP "N", yet it owns account 4 below, so a list that
    // filters on the flag differs from one that does not.
    row("TABEMPRESA")
        .set("EMPRESA", 3)
        .set("NOME", "FUNDO DE PREVIDENCIA")
        .set("TIPO", 3)
        .set("GERA_AUDESP", "N")
        .insert();

    // The groups go in as 110, 121, 101, 300, which is neither key order nor name order, so a
    // query without its own ordering does not look sorted by luck.
    row("VINGRUPO").set("VINGRUPO", "110").set("VINGRUPONOME", "GERAL").insert();
    row("VINGRUPO").set("VINGRUPO", "121").set("VINGRUPONOME", "SAUDE").insert();
    row("VINGRUPO").set("VINGRUPO", "101").set("VINGRUPONOME", "ENSINO").insert();
    // No VINGRUPONOME is set for group 300, though its code 005 below has a name: a reader has to
    // cope with a named code in an unnamed group.
    row("VINGRUPO").set("VINGRUPO", "300").insert();
    // Code "000" occurs under 121, 110 and 101 with three different names, so a code means
    // something only together with its group. A join on VINCODIGO alone would multiply rows.
    row("VINCODIGO")
        .set("VINGRUPO", "121")
        .set("VINCODIGO", "000")
        .set("VINCODIGONOME", "ATENCAO BASICA")
        .insert();
    row("VINCODIGO").set("VINGRUPO", "110").set("VINCODIGO", "001").set("VINCODIGONOME", "PROPRIOS").insert();
    row("VINCODIGO").set("VINGRUPO", "110").set("VINCODIGO", "000").set("VINCODIGONOME", "TESOURO").insert();
    row("VINCODIGO").set("VINGRUPO", "101").set("VINCODIGO", "000").set("VINCODIGONOME", "FUNDEB").insert();
    row("VINCODIGO")
        .set("VINGRUPO", "300")
        .set("VINCODIGO", "005")
        .set("VINCODIGONOME", "SEM GRUPO")
        .insert();

    // Filled by position from the table below. Most fields are neighbouring strings, so the
    // compiler will not notice two swapped values; a new field has to go in at the same place in
    // every row.
    struct Account {
        int codigo, empresa;
        const char *banco, *conta, *contac, *balco, *recur, *tipo, *grupo, *vinculo, *debit, *credi, *saldo;
        FbValue encerra;
    };
    // Accounts 2 and 5 form a pair: searching for "50%" with the percent sign taken as a wildcard
    // finds both "SAUDE 50%" and "SAUDE 500", while a literal search finds account 2 alone. SALDO
    // is typed in, not computed, and equals DEBIT less CREDI (1500.10 - 500.05 = 1000.05; 0.00 -
    // 20.00 = -20.00), so the three change together. Account 3 alone has a closing date.
    const Account accounts[] = {
        {1,
         1,
         "001",
         "12345-6",
         "0001123456",
         "111111",
         "MOVIMENTO GERAL",
         "CC",
         "110",
         "000",
         "1500.10",
         "500.05",
         "1000.05",
         {}},
        {2,
         1,
         "104",
         "5555-0",
         "0104555550",
         "111112",
         "SAUDE 50%",
         "AP",
         "121",
         "000",
         "10.00",
         "0.00",
         "10.00",
         {}},
        {3, 2, "001", "777-7", "0001777770", "111113", "CAMARA", "CC", "101", "000", "0.00", "20.00",
         "-20.00", date(2016, 3, 31)},
        {4,
         3,
         "237",
         "888-8",
         "0237888880",
         "111120",
         "FUNDO D'AGUA",
         "AP",
         "110",
         "001",
         "0.00",
         "0.00",
         "0.00",
         {}},
        {5,
         1,
         "104",
         "5555-9",
         "0104555559",
         "111114",
         "SAUDE 500",
         "AP",
         "121",
         "000",
         "0.00",
         "0.00",
         "0.00",
         {}},
    };
    for (const Account& a : accounts)
        row("DESCON")
            .set("CODIGO", a.codigo)
            .set("EMPRESA", a.empresa)
            .set("BANCO", a.banco)
            .set("CONTA", a.conta)
            .set("CONTAC", a.contac)
            .set("BALCO", a.balco)
            .set("RECUR", a.recur)
            .set("TIPO", a.tipo)
            .set("VINGRUPO", a.grupo)
            .set("VINCODIGO", a.vinculo)
            .set("DEBIT", money(a.debit))
            .set("CREDI", money(a.credi))
            .set("SALDO", money(a.saldo))
            .set("DATA_ENCERRA", a.encerra)
            .insert();

    struct Supplier {
        int codif;
        const char *nome, *fantasia, *cidade, *insmf;
    };
    // "SILVA" begins NOME in supplier 2 and NOM_FANT in supplier 1 but occurs inside the other
    // name of each, so prefix and substring searches give different results. Code 10 tells numeric
    // order from text order, where it would fall between 1 and 2.
    const Supplier suppliers[] = {
        {1, "JOSE DA SILVA ME", "SILVA MATERIAIS", "SAO PAULO", "12.345.678/0001-90"},
        {2, "SILVA & FILHOS LTDA", "CASA SILVA", "CAMPINAS", "98.765.432/0001-10"},
        {3, "ABC 100% LTDA", "ABC", "SANTOS", "111.222.333-44"},
        {10, "D'AVILA COMERCIO", "DAVILA", "SANTOS", "12.999.888/0001-77"},
    };
    for (const Supplier& s : suppliers)
        row("DESFOR")
            .set("CODIF", s.codif)
            .set("NOME", s.nome)
            .set("NOM_FANT", s.fantasia)
            .set("CEPCI", s.cidade)
            .set("INSMF", s.insmf)
            .insert();

    // Contracts 1 and 2 share the DTASSI date and contracts 1 and 3 share DTPUBL, so a filter on
    // either date finds two rows and both together find only 0001/16.
    row("CONTRATOS")
        .set("CODIGO", "0001/16")
        .set("DTASSI", date(2016, 3, 5))
        .set("DTPUBL", date(2016, 3, 10))
        .set("OBJETO", "AQUISICAO DE MATERIAL ESCOLAR")
        .set("VALCON", money("1000.00"))
        .insert();
    row("CONTRATOS")
        .set("CODIGO", "0002/16")
        .set("DTASSI", date(2016, 3, 5))
        .set("DTPUBL", date(2016, 3, 12))
        .set("OBJETO", "REFORMA DA ESCOLA D'OESTE")
        .set("VALCON", money("500.00"))
        .insert();
    row("CONTRATOS")
        .set("CODIGO", "0003/16")
        .set("DTASSI", date(2016, 4, 1))
        .set("DTPUBL", date(2016, 3, 10))
        .set("OBJETO", "AQUISICAO DE MEDICAMENTOS 100%")
        .set("VALCON", money("200.00"))
        .insert();

    row("CONTRATOSADITAMENTO")
        .set("CONTRATO", "0002/16")
        .set("DTLAN", date(2016, 6, 1))
        .set("TERMO", "1")
        .set("VALOR", money("50.00"))
        .set("DESCRICAO", text("PRIMEIRO ADITAMENTO"))
        .insert();
    // Contract 0001/16 has TERMO 1 dated July and TERMO 2 dated May, so ordering by date and
    // ordering by term give opposite results. This description, at 83 characters, is the long one
    // for whatever shortens or wraps text.
    row("CONTRATOSADITAMENTO")
        .set("CONTRATO", "0001/16")
        .set("DTLAN", date(2016, 7, 1))
        .set("TERMO", "1")
        .set("VALOR", money("10.00"))
        .set("DESCRICAO",
             text("PRORROGACAO DO PRAZO DE ENTREGA DO MATERIAL ESCOLAR POR MAIS SESSENTA DIAS CORRIDOS"))
        .insert();
    row("CONTRATOSADITAMENTO")
        .set("CONTRATO", "0001/16")
        .set("DTLAN", date(2016, 5, 2))
        .set("TERMO", "2")
        .set("VALOR", money("20.00"))
        .set("DESCRICAO", text("REAJUSTE"))
        .insert();

    row("CADCONV")
        .set("CONVENIO", 1)
        .set("EMPRESA", 1)
        .set("NUMCONV", "01/2016")
        .set("NOME", "APAE")
        .set("VALOR", money("12000.00"))
        .set("CODIF", 1)
        .set("TIPO", "1")
        .insert();
    // CODIF 99 has no row in DESFOR: an inner join to the suppliers drops this agreement, an outer
    // join keeps it without a supplier name.
    row("CADCONV")
        .set("CONVENIO", 2)
        .set("EMPRESA", 1)
        .set("NUMCONV", "02/2016")
        .set("NOME", "ESTADO - SAUDE")
        .set("VALOR", money("50000.00"))
        .set("CODIF", 99)
        .set("TIPO", "5")
        .insert();
    row("CADCONV")
        .set("CONVENIO", 3)
        .set("EMPRESA", 2)
        .set("NUMCONV", "03/2016")
        .set("NOME", "ASSOCIACAO")
        .set("VALOR", money("300.00"))
        .set("CODIF", 2)
        .set("TIPO", "X")
        .insert();
    row("CADCONVADITAMENTO")
        .set("CONVENIO", 2)
        .set("DTLAN", date(2016, 8, 1))
        .set("VALOR", money("1000.00"))
        .set("DESCRICAO", text("ACRESCIMO DE VALOR"))
        .insert();
    row("CADCONVADITAMENTO")
        .set("CONVENIO", 1)
        .set("DTLAN", date(2016, 9, 1))
        .set("VALOR", money("500.00"))
        .set("DESCRICAO", text("ADITAMENTO"))
        .insert();

    struct Budget {
        int codigo, empresa, ficha;
        const char *extra, *balco, *codlo, *cfpro;
    };
    // CODIGO and FICHA differ on purpose of lookup: commitments refer to the FICHA values 10, 20
    // and 30, not to 1, 2 and 3. The two "S" records store CFPRO as an empty string, not as an
    // unset column.
    const Budget budgets[] = {
        {1, 1, 10, "N", "333903", "020101", "12.361.0001.2001.0000"},
        {2, 2, 20, "S", "321100", "010101", ""},
        {3, 1, 30, "S", "218800", "020201", ""},
    };
    for (const Budget& b : budgets)
        row("DESDIS")
            .set("CODIGO", b.codigo)
            .set("EMPRESA", b.empresa)
            .set("FICHA", b.ficha)
            .set("EXTRA", b.extra)
            .set("BALCO", b.balco)
            .set("CODLO", b.codlo)
            .set("CFPRO", b.cfpro)
            .insert();

    struct Commitment {
        int pkemp, nempg;
        const char *tipo, *tpem;
        int ficha, codif;
        const char *vadem, *vapag, *anula, *numped, *catec, *proc, *produ, *grupo, *vinculo, *reforco;
        int reserva;
        FbValue datae;
    };
    // PKEMP runs 4, 3, 2, 1 against NEMPG 1, 2, 3, 4, so mixing up the two keys picks another row.
    // FICHA 99 of the last one has no DESDIS row. VADEM less VAPAG and ANULA leaves 0.00, 200.25,
    // 150.00, 0.00 and 9.99 in this order, which gives rows with and without a remainder.
    const Commitment commitments[] = {
        {4, 1, "PE", "OR", 10, 1, "100.50", "100.50", "0.00", "00012/16", "3.3.90.30.00", "10/2016",
         "Material de escritorio d'agua", "110", "000", "", 5, date(2016, 1, 10)},
        {3, 2, "OR", "AD", 10, 2, "200.25", "0.00", "0.00", "00013/16", "3.3.90.39.00", "11/2016",
         "Adiantamento de viagem 100% custeado", "121", "000", "S", 6, date(2016, 2, 1)},
        {2, 3, "DJ", "RD", 20, 1, "300.00", "100.00", "50.00", "", "3.1.90.11.00", "", "Restos a pagar",
         "101", "000", "", 7, date(2016, 2, 15)},
        {1, 4, "PE", "OR", 30, 10, "0.33", "0.00", "0.33", "", "", "", "Consignacao", "110", "001", "", 8,
         date(2016, 3, 1)},
        {5, 5, "PE", "OR", 99, 1, "9.99", "0.00", "0.00", "", "", "", "Sem ficha", "110", "000", "", 9,
         date(2016, 3, 2)},
    };
    // No EMPRESA is written, so a commitment's entity can be reached only through its FICHA. An
    // empty REFORCO becomes a default FbValue, while empty NUMPED, CATEC and PROC go in as empty
    // strings.
    for (const Commitment& c : commitments)
        row("DESPES")
            .set("PKEMP", c.pkemp)
            .set("NEMPG", c.nempg)
            .set("TIPO", c.tipo)
            .set("TPEM", c.tpem)
            .set("FICHA", c.ficha)
            .set("CODIF", c.codif)
            .set("VADEM", money(c.vadem))
            .set("VAPAG", money(c.vapag))
            .set("ANULA", money(c.anula))
            .set("NUMPED", c.numped)
            .set("CATEC", c.catec)
            .set("PROC", c.proc)
            .set("PRODU", text(c.produ))
            .set("VINGRUPO", c.grupo)
            .set("VINCODIGO", c.vinculo)
            .set("REFORCO", *c.reforco ? text(c.reforco) : FbValue{})
            .set("RESERVA", c.reserva)
            .set("DATAE", c.datae)
            .insert();
    // Keyed by PKEMP, so this belongs to the "AD" commitment with NEMPG 2, whose VADEM is the same
    // 200.25; NEMPG 3 is a different row.
    row("DESPESAD").set("PKEMP", 3).set("DATA", date(2016, 2, 20)).set("VALOR", money("200.25")).insert();
}

} // namespace audesp::test
