#pragma once

#include "bindings/DocumentWriter.h"
#include "core/app/DataModule.h"

namespace audesp::xml {

// The data module's recent-files list as the court document writer records into it. The data
// module lives in core, below the writer, so it is reached through this adapter.
class DataModuleRecentDocuments : public RecentDocuments {
public:
    explicit DataModuleRecentDocuments(TDM& dm) : m_dm(dm) {}
    void XML_RECENTES(const QString& file) override { m_dm.XML_RECENTES(file); }

private:
    TDM& m_dm;
};

} // namespace audesp::xml
