/*
 * Turns a dataset column name into what a grid shows for it: a heading, whether it holds an
 * amount, and for STATUS the word behind a stored code. The title and amount functions look the
 * name up, in capitals, in one constant hash that is built on first use and that they share.
 * columnValueText stands apart: it does not read the hash and tests the column name and the code
 * itself. Nothing changes after the hash is built, so the functions can be called in any order.
 */
#include "core/ui/ColumnTitles.h"

#include <QHash>

namespace audesp {

namespace {

// One entry of the hash. The title points at a UTF-16 literal, which lives as long as the program,
// so the entry owns nothing; a pointer into a temporary text would dangle. An entry that gives the
// title alone keeps false for amount: {u"Ano"} is plain text, {u"Valor", true} is an amount.
struct ColumnShow {
    const char16_t* title;
    bool amount = false;
};

// The columns the grids show without a title of their own: the suite's registers, the lookups'
// statements, the re-send lists and the staging tables of other entities' registers.
const QHash<QString, ColumnShow>& table() {
    // Built once, on the first call; C++ makes a second thread arriving meanwhile wait for it.
    // Keys must be written in capitals, since the lookups below capitalise the name first: a key
    // such as "Valor" would never be found. Two columns may share a title, as DTPUB and DTPUBL do,
    // but a key must appear once, because a repeated key keeps just one of its entries.
    static const QHash<QString, ColumnShow> titles{
        {QStringLiteral("AGENTE"), {u"Agente"}},
        {QStringLiteral("ANO"), {u"Ano"}},
        {QStringLiteral("ANOCONTRATO"), {u"Ano do Contrato"}},
        {QStringLiteral("ANOCONVENIO"), {u"Ano do Convênio"}},
        {QStringLiteral("ANOEMISSAO"), {u"Ano de Emissão"}},
        {QStringLiteral("ANULA"), {u"Anulado", true}},
        {QStringLiteral("BAIRRO"), {u"Bairro"}},
        {QStringLiteral("BALCO"), {u"Conta Contábil"}},
        {QStringLiteral("BALCO_TCE"), {u"Conta Contábil"}},
        {QStringLiteral("BANCO"), {u"Banco"}},
        {QStringLiteral("CATEC"), {u"Categoria Econômica"}},
        {QStringLiteral("CEP"), {u"CEP"}},
        {QStringLiteral("CFPRO"), {u"Funcional"}},
        {QStringLiteral("CIDADE"), {u"Cidade"}},
        {QStringLiteral("CODAUDESP"), {u"Código Audesp"}},
        {QStringLiteral("CODFONTEREC"), {u"Fonte de Recurso"}},
        {QStringLiteral("CODIF"), {u"Fornecedor"}},
        {QStringLiteral("CODIGO"), {u"Código"}},
        {QStringLiteral("CODIGOCOMLICITACAO"), {u"Código da Licitação"}},
        {QStringLiteral("CODIGOAGENCIA"), {u"Agência"}},
        {QStringLiteral("CODIGOAPLICACAO"), {u"Código de Aplicação"}},
        {QStringLiteral("CODIGOBANCO"), {u"Banco"}},
        {QStringLiteral("CODLO"), {u"Local"}},
        {QStringLiteral("CODMETA"), {u"Meta"}},
        {QStringLiteral("CONTA"), {u"Conta"}},
        {QStringLiteral("CONTACORRENTE"), {u"Conta Corrente"}},
        {QStringLiteral("CONTRATO"), {u"Contrato"}},
        {QStringLiteral("CONVENIO"), {u"Convênio"}},
        {QStringLiteral("CPF_CNPJ"), {u"CPF/CNPJ"}},
        {QStringLiteral("CREDI"), {u"Crédito", true}},
        {QStringLiteral("DATA"), {u"Data"}},
        {QStringLiteral("DATAASSINATURA"), {u"Data de Assinatura"}},
        {QStringLiteral("DATAE"), {u"Data do Empenho"}},
        {QStringLiteral("DATAENCERRAMENTO"), {u"Data de Encerramento"}},
        {QStringLiteral("DATATERMINO"), {u"Data de Término"}},
        {QStringLiteral("DDD"), {u"DDD"}},
        {QStringLiteral("DEBIT"), {u"Débito", true}},
        {QStringLiteral("DESCO"), {u"Descontos", true}},
        {QStringLiteral("DESCRICAO"), {u"Descrição"}},
        {QStringLiteral("DESCRICAOALTERACAO"), {u"Descrição da Alteração"}},
        {QStringLiteral("DESPESASEMLICITACAO"), {u"Despesa sem Licitação"}},
        {QStringLiteral("DTASSI"), {u"Dt. Assinatura"}},
        {QStringLiteral("DTLAN"), {u"Data"}},
        {QStringLiteral("DTPAG"), {u"Data do Pagamento"}},
        {QStringLiteral("DTPUB"), {u"Dt. Publicação"}},
        {QStringLiteral("DTPUBL"), {u"Dt. Publicação"}},
        {QStringLiteral("DTVENC"), {u"Vencimento"}},
        {QStringLiteral("DTVIGE"), {u"Início da Vigência"}},
        {QStringLiteral("DVCODIGOAGENCIA"), {u"Dígito da Agência"}},
        {QStringLiteral("DVCONTACORRENTE"), {u"Dígito da Conta"}},
        {QStringLiteral("EMPENHO"), {u"Empenho"}},
        {QStringLiteral("EMPRESA"), {u"Entidade"}},
        {QStringLiteral("ENTIDADE_AUDESP"), {u"Entidade Audesp"}},
        {QStringLiteral("ENTIDADE_DURV"), {u"Entidade"}},
        {QStringLiteral("ESPECIF"), {u"Especificação"}},
        {QStringLiteral("ESPECIFICAÇÃO"), {u"Especificação"}},
        {QStringLiteral("EXERC"), {u"Exercício"}},
        {QStringLiteral("FICHA"), {u"Ficha"}},
        {QStringLiteral("FIXO"), {u"Parte Fixa"}},
        {QStringLiteral("FONCODIGO"), {u"Fonte (Código)"}},
        {QStringLiteral("FONGRUPO"), {u"Fonte"}},
        {QStringLiteral("FONTERECURSO"), {u"Fonte de Recurso"}},
        {QStringLiteral("FORNECIMENTO"), {u"Fornecimento"}},
        {QStringLiteral("FUNDEB"), {u"FUNDEB"}},
        {QStringLiteral("GRUPO"), {u"Grupo"}},
        {QStringLiteral("HISTORICO"), {u"Histórico"}},
        {QStringLiteral("LEGISLACAO"), {u"Legislação"}},
        {QStringLiteral("LEGISLACAONUM"), {u"Nº da Legislação"}},
        {QStringLiteral("LEGISLACAOTIPO"), {u"Tipo de Legislação"}},
        {QStringLiteral("LOGRADOURO"), {u"Logradouro"}},
        {QStringLiteral("MES"), {u"Mês"}},
        {QStringLiteral("NEMPG"), {u"Nº Empenho"}},
        {QStringLiteral("NOME"), {u"Nome"}},
        {QStringLiteral("NOMEAGENCIA"), {u"Nome da Agência"}},
        {QStringLiteral("NOMECONTACORRENTE"), {u"Nome da Conta"}},
        {QStringLiteral("NOMEFOR"), {u"Nome do Fornecedor"}},
        {QStringLiteral("NOME_CODIGO"), {u"Nome do Código"}},
        {QStringLiteral("NOME_GRUPO"), {u"Nome do Grupo"}},
        {QStringLiteral("NUMCONV"), {u"Nº Convênio"}},
        {QStringLiteral("NUMERO"), {u"Número"}},
        {QStringLiteral("NUMEROCONTRATO"), {u"Nº Contrato"}},
        {QStringLiteral("NUMEROCONVENIO"), {u"Nº Convênio"}},
        {QStringLiteral("NUMERODOCUMENTO"), {u"Nº Documento"}},
        {QStringLiteral("NUMEROLEGISLACAO"), {u"Nº Legislação"}},
        {QStringLiteral("NUMEROLICITACAO"), {u"Nº Licitação"}},
        {QStringLiteral("NUMEROPROCESSOORGAO"), {u"Nº Processo"}},
        {QStringLiteral("NUMEROTERMO"), {u"Nº Termo"}},
        {QStringLiteral("NUMPED"), {u"Pedido"}},
        {QStringLiteral("OBJETO"), {u"Objeto"}},
        {QStringLiteral("OPERACAO"), {u"Operação"}},
        {QStringLiteral("ORDCRE"), {u"Ordem Cronológica"}},
        {QStringLiteral("ORGAOCONCEDENTE"), {u"Órgão Concedente"}},
        {QStringLiteral("PKEMP"), {u"Chave do Empenho"}},
        {QStringLiteral("PRAZO"), {u"Prazo"}},
        {QStringLiteral("PROC"), {u"Processo"}},
        {QStringLiteral("PROCESSO"), {u"Processo"}},
        {QStringLiteral("PROGRAMA"), {u"Programa"}},
        {QStringLiteral("PROJATIV"), {u"Projeto/Atividade"}},
        {QStringLiteral("RECUR"), {u"Recurso"}},
        {QStringLiteral("REENVIO"), {u"Mês de Reenvio"}},
        {QStringLiteral("REF"), {u"Mês de Reenvio"}},
        {QStringLiteral("SALDO"), {u"Saldo", true}},
        {QStringLiteral("STATUS"), {u"Status do Envio"}},
        {QStringLiteral("TELEFONE"), {u"Telefone"}},
        {QStringLiteral("TERMO"), {u"Termo"}},
        {QStringLiteral("TIPO"), {u"Tipo"}},
        {QStringLiteral("TIPOCONTACORRENTE"), {u"Tipo da Conta"}},
        {QStringLiteral("TIPOCONTRATACAO"), {u"Tipo de Contratação"}},
        {QStringLiteral("TIPOCONVENIO"), {u"Tipo de Convênio"}},
        {QStringLiteral("TIPODOCUMENTO"), {u"Tipo de Documento"}},
        {QStringLiteral("TIPOLEGISLACAO"), {u"Tipo de Legislação"}},
        {QStringLiteral("TIPOPRES"), {u"Tipo de Prestação de Contas"}},
        {QStringLiteral("TITCO"), {u"Título da Conta"}},
        {QStringLiteral("TPEM"), {u"Tipo de Empenho"}},
        {QStringLiteral("UE"), {u"Unidade Executora"}},
        {QStringLiteral("UF"), {u"UF"}},
        {QStringLiteral("UNIDADE"), {u"Unidade"}},
        {QStringLiteral("UO"), {u"Unidade Orçamentária"}},
        {QStringLiteral("VADEM"), {u"Valor Empenhado", true}},
        {QStringLiteral("VALCON"), {u"Valor do Contrato", true}},
        {QStringLiteral("VALOR"), {u"Valor", true}},
        {QStringLiteral("VALORGARANTIA"), {u"Valor da Garantia"}},
        {QStringLiteral("VAPAG"), {u"Valor Pago", true}},
        {QStringLiteral("VARIAVEL"), {u"Parte Variável"}},
        {QStringLiteral("VINCODIGO"), {u"Vínculo (Código)"}},
        {QStringLiteral("VINGRUPO"), {u"Vínculo (Grupo)"}},
    };
    // The lookups compare an iterator from one call with the constEnd() of another, which needs
    // both calls to reach this same, unchanging hash.
    return titles;
}

} // namespace

// Capitalises the name for the search, so "valor" and "VALOR" both give "Valor". A miss hands back
// the name exactly as the caller wrote it, not its capitalised form: "xYz" stays "xYz", and an
// empty name stays empty.
QString columnTitle(const QString& field) {
    const auto it = table().constFind(field.toUpper());
    // The test against constEnd() has to come first, since a missed lookup has no entry to read.
    // Without a length, fromUtf16 reads up to the literal's closing zero and copies the text into
    // a new QString.
    return it == table().constEnd() ? field : QString::fromUtf16(it->title);
}

// Answers what columnTitle cannot: a column whose title equals its name, such as CEP or UF, gives
// the same text there whether or not the table knows it.
bool hasColumnTitle(const QString& field) {
    return table().contains(field.toUpper());
}

// False both for a column the table lacks and for one listed without the mark, so a new money
// column needs an entry with true to count. For example, "saldo" gives true and "CONTA" gives
// false.
bool isAmountColumn(const QString& field) {
    const auto it = table().constFind(field.toUpper());
    // The && keeps amount from being read when nothing was found.
    return it != table().constEnd() && it->amount;
}

// In STATUS, "I" and "INCLUSAO" both become "INCLUSÃO"; in TIPO an "I" stays "I". The result is
// for display: writing it back would replace the stored code, so an editor must start from the
// dataset's own value.
QString columnValueText(const QString& field, const QString& value) {
    // Leaves early for other columns, where a lone "I" or "A" may be ordinary data. The name is
    // compared without regard to case, in line with the capitalised lookups above.
    if (field.compare(QLatin1String("STATUS"), Qt::CaseInsensitive) != 0)
        return value;
    // The re-send marks: the operation of the city hall's registers, "I" or "A" of the planning ones.
    const QString code = value.trimmed();
    // Blanks around the code are ignored, so "A  ", as a fixed-width column pads it, still
    // matches. Case counts here, unlike in the column name: "a" passes through unchanged.
    if (code == QLatin1String("INCLUSAO") || code == QLatin1String("I"))
        return QStringLiteral("INCLUSÃO");
    if (code == QLatin1String("ALTERACAO") || code == QLatin1String("A"))
        return QStringLiteral("ALTERAÇÃO");
    // Returns the value and not the trimmed code, so an unrecognised text keeps its blanks; an
    // empty value or an already accented "ALTERAÇÃO" also comes back as it was.
    return value;
}

} // namespace audesp
