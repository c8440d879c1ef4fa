/*
 * Lets the kinds' definitions and the list that gathers them meet through declarations alone, and
 * gives those definitions a compile-time way to assemble their column tables. join takes arrays of
 * one row type and builds a single array in argument order, asking detail::rowAt for the row at
 * each position. The result holds copies, which a KindDescription can then view through its spans.
 */
#pragma once

#include "currentaccounts/KindDescription.h"

#include <array>
#include <cstddef>
#include <utility>

// The kinds' rows, each defined with the kinds of its group; Kinds.cpp puts them in calling order.
namespace audesp::currentaccounts {

// A const at namespace scope is internal to its file unless declared extern, so the file that
// defines a row needs this declaration in view; otherwise the list in Kinds.cpp would not link.
extern const KindDescription kDisponibilidadeFinanceira; // (1)
extern const KindDescription kDomicilioBancario;         // (2)
extern const KindDescription kCredorFornecedor;          // (3)
extern const KindDescription kIdentificadorReceitas;     // (4)
extern const KindDescription kReceitaArrecadar;          // (5)
extern const KindDescription kPrevisaoReceita;           // (6)
extern const KindDescription kDotacaoOrcamentaria;       // (7)
extern const KindDescription kAlteracaoDotacao;          // (8)
extern const KindDescription kEmissaoEmpenho;            // (9)
extern const KindDescription kReforcoEmpenho;            // (10)
extern const KindDescription kAnulacaoEmpenho;           // (11)
extern const KindDescription kCronogramaDesembolso;      // (12)
// The numbers go from 12 to 14, so a position in the list cannot stand for a kind's number.
extern const KindDescription kVencimentoEmpenho;         // (14)
extern const KindDescription kInscricaoRPNaoProcessado;  // (15)
extern const KindDescription kPagamentoEmpenho;          // (16)
extern const KindDescription kCancelamentoRP;            // (17)
extern const KindDescription kArrecadacaoDiaria;         // (18)
extern const KindDescription kConcessaoAdiantamentos;    // (19)
extern const KindDescription kUtilizadoAdiantamentos;    // (20)
extern const KindDescription kDevolucaoAdiantamentos;    // (21)
extern const KindDescription kConcessaoConvenios;        // (22)
extern const KindDescription kRecebimentoConvenios;      // (23)
extern const KindDescription kQuitacaoConvenios;         // (24)
extern const KindDescription kContratos;                 // (25)
extern const KindDescription kPreEmpenho;                // (26)

extern const KindDescription kDotacaoUtilizada;                        // (27)
extern const KindDescription kEmpenhoEmitido;                          // (28)
extern const KindDescription kLiquidacaoEmpenho;                       // (29)
extern const KindDescription kOrgaoRecebedor;                          // (30)
extern const KindDescription kTransferenciaPrevidenciaria;             // (31)
extern const KindDescription kOrgaoConcessor;                          // (32)
extern const KindDescription kCronogramaTransferenciasFinanceiras;     // (33)
extern const KindDescription kCronogramaTransferenciasPrevidenciarias; // (34)
extern const KindDescription kAntecipacaoReceitaOrcamentaria;          // (35)

namespace detail {

template <class T, std::size_t N, class... Rest>
constexpr const T& rowAt(std::size_t i, const std::array<T, N>& first, const Rest&... rest) {
    // The last array ends the recursion and is indexed without a bound check, so i must be below
    // the total size. With arrays of 3 and 4 rows, i = 4 passes the first, becomes 1 and gives the
    // second array's row 1.
    if constexpr (sizeof...(Rest) == 0)
        return first[i];
    else
        return i < N ? first[i] : rowAt<T>(i - N, rest...);
}

} // namespace detail

// One table of rows made of several: rows that kinds share and a kind's own. Built element by
// element, as rows holding SQL literals have no empty value to start from.
template <class T, std::size_t... N>
constexpr std::array<T, (N + ...)> join(const std::array<T, N>&... parts) {
    // Indexes run from 0 to the total less one, which keeps rowAt in range. A description keeps
    // spans, not rows, so the joined array must outlive it: store it in a static constant rather
    // than pass the temporary.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<T, (N + ...)>{detail::rowAt<T>(I, parts...)...};
    }
    (std::make_index_sequence<(N + ...)>{});
}

} // namespace audesp::currentaccounts
