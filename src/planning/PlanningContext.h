#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace audesp::planning {

// "Tipo de Pacote a ser gerado" of the planning window: none chosen, "INICIAL" or "ATUALIZADO".
enum class Package { None, Inicial, Atualizado };

// The documents of the window's check list, by their position there.
enum class Item { Cadastros = 0, Ppa = 1, Ldo = 2, Loa = 3, CadastrosReenvio = 4 };
inline constexpr int kItemCount = 5;

// What the user chose in the planning window; read once when a run starts.
struct Choices {
    Package package = Package::None;
    int quadrimester = 0; // "Referência": 1 to 3; 0 = none chosen
    std::array<bool, kItemCount> items{};

    bool ticked(Item item) const { return items[static_cast<std::size_t>(item)]; }
    bool anyTicked() const;
};

// The quadrimester's last month as the generators take it: "04", "08", "12"; empty for none.
QString quadrimesterEndMonth(int quadrimester);

// Everything a planning generator reads about the run, set once by the run before the first
// document and handed to every generator.
struct PlanningContext {
    Choices choices;
    QString ano;             // exercise year, the first four characters of CADCLI.MEXER
    QString diretorioXml;    // DIRETORIO_XML: the output folder, as AUDESP.INI keeps it
    QString codigoMunicipio; // CODIGO_MUNICIPIO: four-digit municipality code
    QString codigoEntidade;  // CODIGO_ENTIDADE: the accounting entity's court code, decimal text
    QDate creationDate;      // gen:DataCriacaoXML of every document of the run
    // The indicators were given their court codes before the run's moment began.
    bool indicatorCodesSet = false;

    // MES of the chosen quadrimester ("04", "08", "12"), empty without one.
    QString mes() const { return quadrimesterEndMonth(choices.quadrimester); }
    // The quadrimester in the updated documents' names: "01", "02", "03"; empty without one.
    QString quadrimesterNumber() const;
    // The last day of month `mes` of the exercise, "dd.MM.yyyy" (the updated documents' cut-off).
    QString lastDayOf(const QString& mes) const;
};

} // namespace audesp::planning
