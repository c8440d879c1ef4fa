#pragma once

#include <QString>

#include <optional>

// The module's own ini file, AUDESP.INI in the program folder: one section named by the client's
// CNPJ (output folder and municipality), section PATH (collector and schema folders).
namespace audesp {

// The path of AUDESP.INI in `folder` (the file name is matched without regard to case).
QString audespIniPath(const QString& folder);

// The value of key `key` of section `section` of AUDESP.INI in the program folder; empty when the
// file or the key is missing. Never creates the file.
QString CAMINHO(const QString& section, const QString& key);

// The municipality code inside the SIAFI_CODIGO text: its characters 30 to 33.
QString codigoMunicipio(const QString& siafiCodigo);

// What the settings window keeps in AUDESP.INI for one client and exercise.
struct PathSettings {
    QString dir;          // DIR<year>: output folder of the XML documents
    QString fileTeste;    // PATH/FILETESTE<year>: written back as read
    QString fileProducao; // PATH/FILEPRODUCAO<year>: collector folder
    QString siafiCodigo;  // name padded to 29 characters + 4-digit code, or typed text
    int siafiItem = -1;   // index in the municipality list, -1 when typed or none

    // Reads the keys; a missing file gives empty values. An empty output folder becomes `defaultDir`,
    // which nothing writes before save(): reading writes nothing. Throws ConversionError when
    // SIAFI_ITEM is not a whole number, IniFileError when the file exists but cannot be read.
    static PathSettings load(const QString& iniPath, const QString& cnpj, const QString& year,
                             const QString& defaultDir);
    // Writes the five keys; a non-empty output folder gets its closing separator first. Given what
    // was `shown` (loaded), a key left as shown is written only when the file lacks it, so that what
    // another user saved meanwhile stays; with nothing changed from what was shown, a file that takes
    // no save is left as it is without a word.
    void save(const QString& iniPath, const QString& cnpj, const QString& year,
              const std::optional<PathSettings>& shown = std::nullopt);
};

} // namespace audesp
