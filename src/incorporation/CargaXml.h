#pragma once

#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "incorporation/XmlIntake.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The loader window's choices and what its "&Confirmar" checks before a file of another entity is
// taken.
namespace audesp::incorporation {

// The items of the window's lists, in order: the file types (TipoArquivo) and the months.
QStringList itensTipoArquivo();
QStringList itensMes();

struct EscolhasCarga {
    int tipo = -1; // TipoArquivo as the list's index; -1: none chosen
    int mes = -1;  // the list's index (month code − 1); -1: none chosen
    QString entidade;
    QString caminho;
};

// Where the window puts the focus after a refusal.
enum class CampoCarga { Nenhum, Tipo, Mes, Entidade, Arquivo };

struct ConferenciaCarga {
    bool aceita = false;
    CampoCarga foco = CampoCarga::Nenhum;
};

// The include mode's checks, in order: type, month and entity chosen, the entity's court code
// (`codigoAudesp` gives 0 for none), a file named, the file valid against the court's schema,
// the file still there. Every refusal has told the user why.
ConferenciaCarga confereInclusao(UserInteraction& ui, XmlIntake& intake, const EscolhasCarga& escolhas,
                                 const std::function<int(const QString&)>& codigoAudesp);

// The name of entity `empresa` when it is one the window loads for (not the main entity); nullopt
// for any other code.
std::optional<QString> nomeEntidade(FbAttachment& db, const QString& empresa);

} // namespace audesp::incorporation
