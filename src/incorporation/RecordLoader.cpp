#include "incorporation/RecordLoader.h"

#include "incorporation/CurrentAccountLoaders.h"

namespace audesp::incorporation {

const RecordLoaders& recordLoaders() {
    static const RecordLoaders loaders = [] {
        RecordLoaders all;
        addCurrentAccountLoaders(all);
        return all;
    }();
    return loaders;
}

} // namespace audesp::incorporation
