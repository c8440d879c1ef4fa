#pragma once

#include "currentaccounts/KindDescription.h"

#include <algorithm>
#include <array>

// The kinds' rows, each defined with the kinds of its group; Kinds.cpp puts them in calling order.
namespace audesp::currentaccounts {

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

// One table of rows made of several: rows that kinds share and a kind's own.
template <class T, std::size_t... N>
constexpr std::array<T, (N + ...)> join(const std::array<T, N>&... parts) {
    std::array<T, (N + ...)> rows{};
    auto at = rows.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return rows;
}

} // namespace audesp::currentaccounts
