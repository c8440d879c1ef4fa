/*
 * Describes three kinds of current-account entry as constant data, with one small check as the
 * sole executable code. A KindDescription ties together the tables of its kind, and names link
 * those tables: the second string of a journal column is the source name in the staged table, and
 * the first string of a staged column is the name that elements and message placeholders use.
 * FONGRUPO, for example, is staged as FONTERECURSOS and ends up in the element FonteRecursos.
 * These links are plain strings, so the compiler won't notice a rename made in one table and
 * forgotten in another.
 */
#include "currentaccounts/KindRows.h"

#include "bindings/ContasCorrentes.h"
#include "currentaccounts/Generator.h"
#include "generation/CourtCodes.h"
#include "generation/RunServices.h"

// Kinds (1) to (3): cash by source and application code, bank domicile, creditors.
namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

// ---- (1) DisponibilidadeFinanceira: by resource source and application code ----

constexpr JournalColumn kDisponibilidadeJournal[] = {
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "; VINCULO: "},
    {"CONDIA_TCE.VINCODIGO", "VINCODIGO", "."},
};
// BALCO and UG are not among the journal columns above, so they have to be supplied from outside
// this kind's own table. The sequence differs by kind: BALCO comes first here, last in kind 2 and
// second in kind 3, so the three lists can't be merged into one.
constexpr const char* kDisponibilidadeOrder[] = {"BALCO", "UG", "FONGRUPO", "VINGRUPO", "VINCODIGO"};
// Keyed by the qualified name, spelled exactly as in the first string of the journal table. All
// three columns of this kind are listed, so none of them may be empty.
constexpr RequiredColumn kDisponibilidadeRequired[] = {
    {"CONDIA_TCE.VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINCODIGO", "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
    {"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
};
// Three journal columns become two staged ones. VINGRUPO and VINCODIGO both feed CODIGOAPLICACAO,
// with VINCODIGO named as the extra column at the end of the entry, so neither can be dropped from
// the journal table alone.
constexpr StagedColumn kDisponibilidadeStaged[] = {
    {"FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits, true},
    {"CODIGOAPLICACAO", "VINGRUPO", Conversion::ApplicationCode, false, true, "VINCODIGO"},
};
// ENTIDADE_AUDESP is not staged by this table, nor by those of the other two kinds; it has to be
// present in the row already.
constexpr ItemElement kDisponibilidadeElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"FonteRecursos", "FONTERECURSOS", ElementKind::Text},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
};

// The group is checked once more against the accounts module's list. A blank or non-numeric
// group was already reported while staging.
void disponibilidadeRowHook(RowContext& row) {
    // Uses the short journal name, so a rename of VINGRUPO in the journal table has to be repeated
    // here.
    const QString group = row.journalText("VINGRUPO");
    bool number = false;
    // The converted value is thrown away and just the success flag counts. " 110 " gives true,
    // while "", "11A" or a number too large for an int gives false.
    group.trimmed().toInt(&number);
    if (!number)
        return;
    // The group is passed on as read, with any surrounding spaces, since trimming served the
    // number test alone. A failed check sets comErro and a passed one leaves it as it was, so an
    // error flagged earlier on the row is not lost.
    if (!generation::VERIFICA_CODIGO_APLICACAO(
            row.env.run.log, group, QStringLiteral("ERRO: MÓDULO CONTAS - CÓDIGO DE APLICAÇÃO INVÁLIDO")))
        row.comErro = true;
}

// ---- (2) DomicilioBancario: by bank, agency and account with their check digits ----

constexpr JournalColumn kBancarioJournal[] = {
    {"CONDIA_TCE.BANCO", "BANCO", "; BANCO: "},
    {"CONDIA_TCE.AGENCIA", "AGENCIA", "; AGENCIA: "},
    {"CONDIA_TCE.DVAGENCIA", "DVAGENCIA", "; DIG. AGENCIA: "},
    {"CONDIA_TCE.CONTA_XML", "CONTA_XML", "; CONTA: "},
    {"CONDIA_TCE.DVCONTA_XML", "DVCONTA_XML", "; DIG. CONTA: "},
};
constexpr const char* kBancarioOrder[] = {"UG",        "BANCO",       "AGENCIA", "DVAGENCIA",
                                          "CONTA_XML", "DVCONTA_XML", "BALCO"};
// The two check digits, DVAGENCIA and DVCONTA_XML, are left out on purpose of agreement with the
// tables below, where they are staged AsRead and written as OptionalText. Making one of them
// mandatory means changing all three places.
constexpr RequiredColumn kBancarioRequired[] = {
    {"CONDIA_TCE.BANCO", "**Campo Código do Banco (BANCO) não pode ser vazio"},
    {"CONDIA_TCE.AGENCIA", "**Campo Código da Agência (AGENCIA) não pode ser vazio"},
    {"CONDIA_TCE.CONTA_XML", "**Campo Conta Corrente (CONTA_XML) não pode ser vazio"},
};
// CONTA_XML is used twice: as the source of CONTACORRENTE and as the extra column of the Bank
// conversion. A change to how the account is read therefore reaches CODIGOBANCO too.
constexpr StagedColumn kBancarioStaged[] = {
    {"CODIGOBANCO", "BANCO", Conversion::Bank, false, true, "CONTA_XML"},
    {"CODIGOAGENCIA", "AGENCIA", Conversion::NotBlank, true},
    {"DVAGENCIA", "DVAGENCIA", Conversion::AsRead},
    {"CONTACORRENTE", "CONTA_XML", Conversion::NotBlank, true},
    {"DVCONTACORRENTE", "DVCONTA_XML", Conversion::AsRead},
};
constexpr ItemElement kBancarioElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"Banco", "CODIGOBANCO", ElementKind::Text},
    {"Agencia", "CODIGOAGENCIA", ElementKind::Text},
    {"DVAgencia", "DVAGENCIA", ElementKind::OptionalText},
    {"ContaCorrente", "CONTACORRENTE", ElementKind::Text},
    {"DVContaCorrente", "DVCONTACORRENTE", ElementKind::OptionalText},
};

// A macro rather than a constant, because the compiler joins adjacent string literals and can't do
// so with a const char pointer. The three balance messages of kind 2 wrap their own text around
// it, so an edit here changes all of them.
#define AUDESP_CC_BANCARIO_GROUP                                                                             \
    "DOMICILIO BANCÁRIO >= BANCO: {CODIGOBANCO}, AGENCIA: {CODIGOAGENCIA}, CONTA CORRENTE: "                \
    "{CONTACORRENTE}, "                                                                                      \
    "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (3) CredorFornecedor: by the party's document type and number ----

constexpr JournalColumn kFornecedorJournal[] = {
    {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; DOCUMENTO: "},
    {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO DOCUMENTO: "},
};
constexpr const char* kFornecedorOrder[] = {"UG", "BALCO", "FORN_IDENT", "FORN_TIPO"};
constexpr RequiredColumn kFornecedorRequired[] = {
    {"CONDIA_TCE.FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
    {"CONDIA_TCE.FORN_IDENT", "**Campo Documento do Fornecedor (FORN_IDENT) não pode ser vazio"},
};
// Both columns are required and both are converted, unlike kind 2, where some are taken as read.
constexpr StagedColumn kFornecedorStaged[] = {
    {"TIPO", "FORN_TIPO", Conversion::TwoDigits, true},
    {"NUMERO", "FORN_IDENT", Conversion::NotBlank, true},
};
// Type and number go out together: the single Credor element takes TIPO as its main column and
// NUMERO as the second one, so two staged columns yield one entry here.
constexpr ItemElement kFornecedorElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"Credor", "TIPO", ElementKind::Credor, "NUMERO"},
};

// Shared by the three balance messages of kind 3. NUMERO and TIPO must match the staged names, not
// the journal names FORN_IDENT and FORN_TIPO.
#define AUDESP_CC_FORNECEDOR_GROUP                                                                           \
    "CREDOR/FORNECEDOR >= NUMERO: {NUMERO}, TIPO: {TIPO}, CONTA CONTABIL: {CONTACONTABIL}, "                 \
    "ENTIDADE DURV: {ENTIDADE_DURV}"

} // namespace

// Designated initializers must keep the order in which KindDescription declares its members. The
// number is also written out inside the labels and messages, so changing .number alone would leave
// "(1)" in the texts. This is the one kind of the three that sets shortEntryLabels and a rowHook;
// the others leave both at their defaults. Its group text is spelled out in the messages instead
// of coming from a macro.
const KindDescription kDisponibilidadeFinanceira = {
    .number = 1,
    .itemTag = "DisponibilidadeFinanceira",
    .itemType = &TXMLCC_DisponibilidadeFinanceira_t::typeDecl,
    .table = "ADP_CCR_DISPONIBILIDADE",
    .logLabel = "(1)DisponibilidadeFinanceira",
    .errorTag = "ERRO TAG: (1)DISPONIBILIDADEFINANCEIRA ",
    .fieldPrefix = "(1)DISPONIBILIDADEFINANCEIRA - ERRO: ",
    .journal = kDisponibilidadeJournal,
    .order = kDisponibilidadeOrder,
    .accountLabel = "; CONTA CONTABIL: ",
    .joins = "",
    .required = kDisponibilidadeRequired,
    .staged = kDisponibilidadeStaged,
    .elements = kDisponibilidadeElements,
    .messages =
        {
            .inverted = "DISPONIBILIDADE(1): AGRUPAMENTO (UG: {UG}, CONTA: {CONTACONTABIL}, FONTE: "
                        "{FONTERECURSOS}, VINCULO: {CODIGOAPLICACAO}) COM SALDO FINAL DE {SALDOFINAL} "
                        "INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "DISPONIBILIDADE(1): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                "DIÁRIO ({SALDOINICIAL}) (UG: {UG}, CONTA: {CONTACONTABIL}, FONTE: {FONTERECURSOS}, "
                "VINCULO: {CODIGOAPLICACAO})!",
            .notFound = "DISPONIBILIDADE(1): AGRUPAMENTO (UG: {UG}, CONTA: {CONTACONTABIL}, FONTE: "
                        "{FONTERECURSOS}, VINCULO: {CODIGOAPLICACAO}) COM SALDO: {SALDOINICIAL} E NÃO "
                        "ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "DISPONIBILIDADE(1): ERRO AO GRAVAR A TABELA DE DISPONIBILIDADE "
                          "(ADP_CCR_DISPONIBILIDADE)!",
            .advice = "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"{LANCAMENTO} > VERIFICAÇÃO E "
                      "AJUSTE DE SALDOS <DISPONIBILIDADE FINANCEIRA>\" E EFETUE OS DEVIDOS ACERTOS",
        },
    .shortEntryLabels = true,
    .rowHook = disponibilidadeRowHook,
};

// The messages differ in the balance they quote: inverted shows SALDOFINAL, difference sets
// ANTERIOR against SALDOINICIAL, and notFound shows SALDOINICIAL alone.
const KindDescription kDomicilioBancario = {
    .number = 2,
    .itemTag = "DomicilioBancario",
    .itemType = &TXMLCC_DomicilioBancario_t::typeDecl,
    .table = "ADP_CCR_BANCARIO",
    .logLabel = "(2)DomicilioBancario",
    .errorTag = "ERRO TAG: (2)DOMICILIOBANCARIO ",
    .fieldPrefix = "(2)DOMICILIOBANCARIO - ERRO: ",
    .journal = kBancarioJournal,
    .order = kBancarioOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kBancarioRequired,
    .staged = kBancarioStaged,
    .elements = kBancarioElements,
    .messages =
        {
            .inverted = "DOMICILIOBANCARIO(2): " AUDESP_CC_BANCARIO_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "DOMICILIOBANCARIO(2): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                          "DIÁRIO ({SALDOINICIAL}) PARA O " AUDESP_CC_BANCARIO_GROUP "!",
            .notFound = "DOMICILIOBANCARIO(2): " AUDESP_CC_BANCARIO_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "DOMICILIOBANCARIO(2): ERRO AO GRAVAR A TABELA DE DOMICILIO BANCÁRIO "
                          "(ADP_CCR_BANCARIO)!",
            .advice = "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"{LANCAMENTO} > VERIFICAÇÃO E "
                      "AJUSTE DE SALDOS <DOMICILIO BANCARIO>\" E EFETUE OS DEVIDOS ACERTOS",
        },
};

// The log label and messages write the name with a slash, but itemTag does not, as a slash is not
// allowed in an XML element name. Keep the two spellings apart when editing.
const KindDescription kCredorFornecedor = {
    .number = 3,
    .itemTag = "CredorFornecedor",
    .itemType = &TXMLCC_CredorFornecedor_t::typeDecl,
    .table = "ADP_CCR_FORNECEDOR",
    .logLabel = "(3)Credor/Fornecedor",
    .errorTag = "ERRO TAG: (3)CREDORFORNECEDOR ",
    .fieldPrefix = "(3)CREDORFORNECEDOR - ERRO: ",
    .journal = kFornecedorJournal,
    .order = kFornecedorOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kFornecedorRequired,
    .staged = kFornecedorStaged,
    .elements = kFornecedorElements,
    .messages =
        {
            .inverted = "CREDOR/FORNECEDOR(3): " AUDESP_CC_FORNECEDOR_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "CREDOR/FORNECEDOR(3): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                          "DIÁRIO ({SALDOINICIAL}) PARA O " AUDESP_CC_FORNECEDOR_GROUP "!",
            .notFound = "CREDOR/FORNECEDOR(3): " AUDESP_CC_FORNECEDOR_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "CREDOR/FORNECEDOR(3): ERRO AO GRAVAR A TABELA DE CREDOR/FORNECEDOR "
                          "(ADP_CCR_FORNECEDOR)!",
            .advice = "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"{LANCAMENTO} > VERIFICAÇÃO E "
                      "AJUSTE DE SALDOS <CREDOR/FORNECEDOR>\" E EFETUE OS DEVIDOS ACERTOS",
        },
};

} // namespace audesp::currentaccounts
