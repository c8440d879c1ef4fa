/*
 * Holds the one ordered list of kinds and answers from it in two ways: kinds() exposes the whole
 * sequence, and findKind searches it by number. Both hand out pointers to the shared constant
 * rows, so callers own nothing.
 */
#include "currentaccounts/Kinds.h"

#include "currentaccounts/KindRows.h"

#include <algorithm>

namespace audesp::currentaccounts {

namespace {

// Order here is the calling order, so moving an entry changes the sequence callers see. Only
// addresses are stored, so the list is ready even before the rows themselves are initialised.
const KindDescription* const kKinds[] = {
    &kDisponibilidadeFinanceira,
    &kDomicilioBancario,
    &kCredorFornecedor,
    &kIdentificadorReceitas,
    &kReceitaArrecadar,
    &kPrevisaoReceita,
    &kDotacaoOrcamentaria,
    &kAlteracaoDotacao,
    &kEmissaoEmpenho,
    &kReforcoEmpenho,
    &kAnulacaoEmpenho,
    &kCronogramaDesembolso,
    &kVencimentoEmpenho,
    &kInscricaoRPNaoProcessado,
    &kPagamentoEmpenho,
    &kCancelamentoRP,
    &kArrecadacaoDiaria,
    &kConcessaoAdiantamentos,
    &kUtilizadoAdiantamentos,
    &kDevolucaoAdiantamentos,
    &kConcessaoConvenios,
    &kRecebimentoConvenios,
    &kQuitacaoConvenios,
    &kContratos,
    &kPreEmpenho,
    &kDotacaoUtilizada,
    &kEmpenhoEmitido,
    &kLiquidacaoEmpenho,
    &kOrgaoRecebedor,
    &kTransferenciaPrevidenciaria,
    &kOrgaoConcessor,
    &kCronogramaTransferenciasFinanceiras,
    &kCronogramaTransferenciasPrevidenciarias,
    &kAntecipacaoReceitaOrcamentaria,
};

} // namespace

std::span<const KindDescription* const> kinds() {
    return kKinds;
}

const KindDescription* findKind(int number) {
    // Compares each row's own number, not its index; if two rows shared a number, the earlier
    // would be returned.
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const KindDescription* k) { return k->number == number; });
    return found == std::end(kKinds) ? nullptr : *found;
}

} // namespace audesp::currentaccounts
