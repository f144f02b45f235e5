/*
 * Holds one process-wide environment, built on first use and shared by reference.
 */
#include "docmodel/environment.h"

namespace docmodel {

DocEnvironment& Environment() {
    static DocEnvironment env;
    return env;
}

}  // namespace docmodel
