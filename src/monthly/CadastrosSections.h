#pragma once

#include <memory>

namespace audesp::generation {
struct RunEnv;
} // namespace audesp::generation

namespace audesp::monthly {

class CadastrosSection;

// The sections of the registers document, each in the file that describes it.
std::unique_ptr<CadastrosSection> codigoAplicacaoSection();
// Followed by the offer to delete the unnamed suppliers nothing names.
std::unique_ptr<CadastrosSection> domicilioBancarioSection();
std::unique_ptr<CadastrosSection> credorFornecedorSection();
// Every budget commitment of the period, with its units, its contract and its description.
std::unique_ptr<CadastrosSection> historicoEmpenhoSection();
// The agreements a commitment or a revenue entry uses for the first time in the period.
std::unique_ptr<CadastrosSection> convenioInicialSection();
// The contracts of a registered contractor that the journal or a commitment uses in the period.
std::unique_ptr<CadastrosSection> contratoInicialSection();
// The amendments of agreements and of contracts dated in the month of the exercise.
std::unique_ptr<CadastrosSection> termosAditivosConvenioSection();
std::unique_ptr<CadastrosSection> termosAditivosContratoSection();

// CORRIGE_DOCUMENTOS_FORNECEDORES: writes the taxpayer number of every supplier whose stored number
// holds 11 or 14 digits in its punctuated form, each row by itself; a row the database refuses is
// told in a box and skipped. Numbers of any other length stay as stored.
void CORRIGE_DOCUMENTOS_FORNECEDORES(generation::RunEnv& env);

// The offer to delete the suppliers without a name that no commitment, journal entry, contract,
// agreement, budget quotation or asset names: asked only when there are some, deleting exactly
// those counted after a Yes.
void ofereceExcluirFornecedoresSemNome(generation::RunEnv& env);

} // namespace audesp::monthly
