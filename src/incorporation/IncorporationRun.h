#pragma once

#include "core/db/Sql.h"
#include "incorporation/CargaXml.h"
#include "incorporation/RecordLoader.h"
#include "incorporation/SourcePositions.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {
class MonthHold;
} // namespace audesp::generation

// The load run behind the loader window's "&Confirmar": the checks of the choices, the questions,
// one unit of work for the deletion of the month's earlier data, the walk of the document and the
// marker row, committed whole or rolled back whole.
namespace audesp::incorporation {

// How the window was opened.
enum class ModoCarga {
    Normal,            // the monthly window's "Carrega XML Entidades"
    ExercicioAnterior, // the previous exercise's final-closing current accounts of the entity
    SoCadastros,       // the entity re-send window: registers only, when including
};

enum class Operacao { Inclusao, Exclusao };

struct CargaChoices {
    Operacao operacao = Operacao::Inclusao;
    int tipo = -1; // index in the type list; -1: none chosen
    int mes = -1;  // index in the month list; -1: none chosen
    QString entidade;
    QString caminho;
};

// What the run needs of the program. The references outlive the run.
struct IncorporationServices {
    FbAttachment& db; // the year database
    UserInteraction& ui;
    const RecordLoaders& loaders;
    // Valida_xml: the file cleaned and validated against the court's schema of its type; every
    // refusal has told the user why.
    std::function<bool(const QString& caminho, TipoArquivo tipo)> validaXml;
    // The validated text the walk reads.
    std::function<QByteArray()> texto;
    // What the preparation moved in that text (none: it is the file as read).
    std::function<const SourcePositions*()> posicoes = {};
    // After every run that reached the database: the court chart's dataset closed and its two
    // connections dropped.
    std::function<void()> afterRun = {};
    // The previous-exercise mode's account correlation (the data module's).
    Correlacao correlacao = {};
    // After a load that committed: the file it took.
    std::function<void(const QString& caminho)> tomado = {};
};

// How a confirmation ended.
struct CargaResult {
    bool committed = false;               // the window goes back to idle
    CampoCarga foco = CampoCarga::Nenhum; // where a refused choice is
    bool reachedDatabase = false;         // the loaded-months panel is hidden
};

class IncorporationRun {
public:
    IncorporationRun(IncorporationServices services, ModoCarga modo);

    ModoCarga modo() const { return m_modo; }

    // BtnOkClick: the run, in the order the window's messages come. An exception (a value that
    // cannot be converted, a database failure) leaves nothing written and reaches the caller.
    CargaResult BtnOkClick(const CargaChoices& choices);

    // The exercise the mode loads, checks, shows and deletes: CADCLI.MEXER, the one before in the
    // previous-exercise mode.
    int exercicio() const;
    // CADCLI.EMPRESA: the main entity.
    int empresaPrincipal() const;
    // StatusXML: which months ("01" to "14") the entity has a marker row of for the file type.
    std::array<bool, 14> StatusXML(TipoArquivo tipo, const QString& entidade) const;
    // The name of `empresa` when it is in the mode's entity list; nullopt otherwise.
    std::optional<QString> nomeEntidade(const QString& empresa) const;
    // For a deletion in the normal mode: what names `empresa` when the register no longer holds it
    // but its loaded documents of the exercise are still there (the joint package names them and
    // nothing else could clear them); nullopt otherwise.
    std::optional<QString> entidadeForaDoCadastro(const QString& empresa) const;
    // The statement of the entity lookup in this mode (EMPRESA, NOME, INCORPORADO); a deletion in
    // the normal mode offers the codes entidadeForaDoCadastro names too, under that name.
    Sql entityLookup(Operacao operacao = Operacao::Inclusao) const;

private:
    CargaResult delete_(const CargaChoices& choices, const QString& entidade, const QString& nome);
    CargaResult include(const CargaChoices& choices, const QString& entidade, const QString& nome,
                        int entidadeAudesp);
    // The entity's month taken for this workstation while its data changes; none, and the user told
    // who has it, when a run generates it elsewhere.
    std::unique_ptr<generation::MonthHold> holdMonth(const CargaChoices& choices, const QString& entidade);
    QString cadcli(const char* column) const;

    IncorporationServices m_services;
    ModoCarga m_modo;
};

// Whether a registers file's path names the month of `mes` (index in the month list): the path
// upper-cased with "Ç" as "C" must contain the month's name so written, or "ENCERRAMENTO" for the
// 13th period; or the file's name holds the month's number apart ("CADASTROS_03_2016.xml").
bool caminhoDoMes(const QString& caminho, int mes);
// What that path must contain for `mes`: "MARCO" for "MARÇO", "ENCERRAMENTO" for the 13th period.
QString palavraDoMes(int mes);
// The month's number as a file's name may carry it: "03" for March, "13" for the 13th period.
QString numeroDoMes(int mes);

} // namespace audesp::incorporation
