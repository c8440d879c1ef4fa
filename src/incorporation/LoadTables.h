#pragma once

#include <cstdint>

#include "bindings/Schema.h"
#include "core/db/Sql.h"
#include "incorporation/SchemaChoice.h"

#include <QString>

#include <span>

namespace audesp {
class FbTransaction;
}

// What the loader knows of each file type it takes: the document and its header leaves, where
// the records stand, and for each record element the staging table its rows go to and the wait
// window's text while it is read. All of it comes from the document tables by row handles.
namespace audesp::incorporation {

using RowHandle = const xml::ElementDecl& (*)();

// One kind of record: its row, the table its rows are staged in, the wait text ("" keeps the
// text of the kind before).
struct RecordKind {
    RowHandle row;
    Sql::Literal table;
    const char* waitText;
};

struct FileType {
    TipoArquivo tipo;
    const xml::DocumentDecl* document;
    Sql::Literal descritorTipo; // DESCRITOR.TIPO: "CADASTRO", "CONTABIL", "CORRENTE"
    const char* panelLabel;     // "Meses Carregados (Cadastros)"
    // The header and its leaves; `mes` is null where the header has no month.
    RowHandle descritor;
    RowHandle ano;
    RowHandle mes;
    RowHandle tipoDocumento;
    RowHandle entidade;
    // The element that holds the records below the root; null when they stand under the root.
    RowHandle holder;
    std::span<const RecordKind> records;
};

const FileType& fileType(TipoArquivo tipo);
// The record kind of `row` in file type `tipo`; null when `row` is no record of it.
const RecordKind* recordKind(const FileType& type, const xml::ElementDecl& row);

// What the deletion of one month's loaded data works on.
struct DeletionScope {
    TipoArquivo tipo;
    QString entidade; // the company code (TABEMPRESA.EMPRESA)
    int mes = 0;      // 1 to 14
    int ano = 0;      // the exercise year whose data are deleted
};

// APAGA_TABELA: deletes, in `tr`, the entity's marker row and the data loaded for the month and
// file type: registers of the exercise and those without one, the trial-balance lines (with the
// previous year's balances, month -888, after 2013) or the 34 current-account tables. Returns how
// many rows it deleted, the marker's among them.
std::uint64_t APAGA_TABELA(FbTransaction& tr, const DeletionScope& scope);

} // namespace audesp::incorporation
