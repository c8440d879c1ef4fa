#pragma once

#include "core/app/UserInteraction.h"
#include "incorporation/SchemaChoice.h"

#include <QString>
#include <QStringList>

#include <functional>

// The loader window's choices and what its "&Confirmar" checks before a file of another entity is
// taken.
namespace audesp::incorporation {

// The items of the window's lists, in order: the file types (TipoArquivo) and the months.
QStringList itensTipoArquivo();
QStringList itensMes();

// Where the window puts the focus after a refusal.
enum class CampoCarga { Nenhum, Tipo, Mes, Entidade, Arquivo };

struct ConferenciaCarga {
    bool aceita = false;
    CampoCarga foco = CampoCarga::Nenhum;
};

// The include mode's checks of the file, in order: a file named, the file valid against the
// court's schema of `tipo` (`validaXml`), the file still there. Every refusal has told the user why.
ConferenciaCarga
confereArquivo(UserInteraction& ui,
               const std::function<bool(const QString& caminho, TipoArquivo tipo)>& validaXml,
               TipoArquivo tipo, const QString& caminho);

} // namespace audesp::incorporation
