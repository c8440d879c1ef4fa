#include "incorporation/RecordLoader.h"

#include "incorporation/CurrentAccountLoaders.h"
#include "incorporation/RegisterLoaders.h"

namespace audesp::incorporation {

const RecordLoaders& recordLoaders() {
    static const RecordLoaders loaders = [] {
        RecordLoaders all;
        addCurrentAccountLoaders(all);
        addRegisterLoaders(all);
        addTrialBalanceLoader(all);
        return all;
    }();
    return loaders;
}

} // namespace audesp::incorporation
