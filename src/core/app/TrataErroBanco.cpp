#include "core/app/TrataErroBanco.h"

#include "core/app/ErrorTranslation.h"
#include "core/text/Utils.h"

#include <exception>
#include <optional>

namespace audesp {
namespace {

// What follows the fixed text of a box.
enum class Tail {
    None,
    UpToQuote, // the message from the matched pattern to its closing quote (TEXTO_ATE_ASPAS)
    Upper,     // the whole message upper-cased
};

// The checks that need nothing but the message; each that matches shows its box.
struct Check {
    const char16_t* patterns[2]; // any of them, in the upper-cased message
    const char16_t* text;
    Tail tail;
};

const Check kChecks[] = {
    {{u"VALOR_MENOR_ANULADO", nullptr},
     u"Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir "
     u"uma "
     u"anulação! \rA Operação será cancelada.\r\r Checagem:",
     Tail::UpToQuote},
    {{u"FK_", nullptr},
     u"Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou "
     u"excluir...\r"
     u"A Operação será cancelada.\r\r Erro de chave estrangeira:",
     Tail::UpToQuote},
    {{u"UNIQUE INDEX", u"PK_"},
     u"Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r",
     Tail::Upper},
    {{u"MUST HAVE A VALUE", nullptr},
     u"Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\rFavor Informar um Valor",
     Tail::None},
    {{u"COLUMN UNKNOWN", nullptr},
     u"Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do "
     u"VELMOR...\r\r"
     u"Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:",
     Tail::Upper},
};

class Reporter {
public:
    explicit Reporter(UserInteraction& ui) : m_ui(ui) {}
    void show(MessageIcon icon, const QString& title, const QString& text) {
        m_ui.keepResponsive();
        m_ui.showMessage(icon, title, text);
        m_result.shown = true;
    }
    void error(const QString& text) { show(MessageIcon::Error, QStringLiteral("Erro"), text); }
    ErroBancoResult& result() { return m_result; }

private:
    UserInteraction& m_ui;
    ErroBancoResult m_result;
};

bool containsAll(const QString& upper, std::initializer_list<const char16_t*> patterns) {
    for (const char16_t* p : patterns)
        if (!upper.contains(QStringView(p)))
            return false;
    return true;
}

// The receipt-discount detail check: only worth a box when the installation controls the
// discount balance by the revenue detail.
void receiptDiscountDetail(const QString& m, ErroBancoLookup* lookup, Reporter& out) {
    if (!lookup)
        return;
    try {
        const QString receita = lookup->contasParameter(QStringLiteral("RECEITA_DETALHE"));
        const QString desconto = lookup->contasParameter(QStringLiteral("CTA_PAG_DESCO"));
        if (receita != u"N" && desconto != u"N")
            return;
    } catch (const std::exception&) {
        return; // the lookup's own database could not answer: no extra box
    }
    out.show(
        MessageIcon::Warning, QStringLiteral("Atenção"),
        u"Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
        u"Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
        u"Detalhamento da Ficha de Receita. \r\rVerifique se existe Detalhamento da Conta Corrente igual o "
        u"Detalhamento da Ficha de Receita. \r\rOBS: Esta verificação ocorre independente do Detalhamento da "
        u"Conta Corrente possuir data de encerramento. \r\rDescrição do problema: \r"_qs +
            m);
}

void databaseBlocked(const QString& m, ErroBancoLookup* lookup, Reporter& out) {
    if (!lookup)
        return;
    std::optional<ErroBancoLookup::DatabaseBlock> block;
    try {
        block = lookup->databaseBlock();
    } catch (const std::exception&) {
        return; // the lookup's own database could not answer: no extra box
    }
    if (block->bloqBanco.trimmed() != u"S") {
        out.error(m);
        return;
    }
    out.error(u"Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
              u"A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: "_qs +
              block->bloqNome + u"\rMensagem do usuário: "_qs + block->bloqMsg + u"\r\rErro:"_qs + m);
}

} // namespace

ErroBancoResult TRATA_ERRO_BANCO(const QString& message, UserInteraction& ui, ErroBancoLookup* lookup) {
    const QString upper = upperAscii(message);
    Reporter out(ui);
    if (containsAll(upper, {u"UNQ1_DESCON_DETALHE", u"_RECEIT_DESCON_DETALHE", u"_DESCSUB", u"_SUBORD"}))
        receiptDiscountDetail(message, lookup, out);
    if (upper.contains(u"DEADLOCK")) {
        // Firebird names an ordinary update conflict between two users so: the caller rolls
        // back and the user tries again; the program goes on.
        out.show(
            MessageIcon::Warning, QStringLiteral("Atenção"),
            u"Ocorreram Problemas e a operação será cancelada!\r\rTente novamente! Se persistir o problema "
            u"entre em contato com seu representante ou suporte técnico, informando o problema abaixo.\r\r"
            u"Descrição do problema: \r"_qs +
                message);
        out.result().updateConflict = true;
    }
    for (const Check& check : kChecks) {
        qsizetype at = -1;
        for (const char16_t* pattern : check.patterns)
            if (pattern && at < 0)
                at = upper.indexOf(QStringView(pattern));
        if (at < 0)
            continue;
        const QString tail = check.tail == Tail::UpToQuote ? TEXTO_ATE_ASPAS(at, message)
                             : check.tail == Tail::Upper   ? upper
                                                           : QString();
        out.error(QString::fromUtf16(check.text) + tail);
    }
    if (upper.contains(u"OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") ||
        upper.contains(u"FALHA CATASTRóFICA"))
        databaseBlocked(message, lookup, out);
    if (!out.result().shown)
        out.error(u"Ocorreram Problemas...\r"_qs + message);
    return out.result();
}

} // namespace audesp
