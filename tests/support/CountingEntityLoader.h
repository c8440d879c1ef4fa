#pragma once

#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

namespace audesp::test {

// While it lives, every request of libxml2 to load an external entity or file is counted and
// served nothing.
class CountingEntityLoader {
public:
    CountingEntityLoader() : m_previous(xmlGetExternalEntityLoader()) {
        s_requests = 0;
        xmlSetExternalEntityLoader(&load);
    }
    ~CountingEntityLoader() { xmlSetExternalEntityLoader(m_previous); }
    CountingEntityLoader(const CountingEntityLoader&) = delete;
    CountingEntityLoader& operator=(const CountingEntityLoader&) = delete;

    int requests() const { return s_requests; }

private:
    static xmlParserInputPtr load(const char*, const char*, xmlParserCtxtPtr) {
        ++s_requests;
        return nullptr;
    }
    static inline int s_requests = 0;
    xmlExternalEntityLoader m_previous;
};

} // namespace audesp::test
