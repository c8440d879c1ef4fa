#include "incorporation/RecordLoader.h"

namespace audesp::incorporation {

const RecordLoaders& recordLoaders() {
    static const RecordLoaders loaders;
    return loaders;
}

} // namespace audesp::incorporation
