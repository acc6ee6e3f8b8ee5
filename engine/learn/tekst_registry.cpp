/*
 * Ties each kind of text task to its id, its Danish page title and the generator that writes its
 * story, and defines the constructor for the five authored fields of a step.
 */
#include "learn/tekst_task.h"

#include <utility>

#include "learn/tekst_generators.h"

namespace fl {

TekstStep::TekstStep(std::string question, std::string key, std::string expression,
                     std::string unit, std::string hint)
    : question(std::move(question)), key(std::move(key)), expression(std::move(expression)),
      unit(std::move(unit)), hint(std::move(hint)) {}

const std::vector<TekstEntry>& tekstRegistry() {
    // Built on the first call and never changed, so pointers to its entries stay valid.
    static const std::vector<TekstEntry> registry{
        {"kedel", "Elkedel", genKedel},
        {"kabel", "Kabel til carport", genKabel},
        {"spole", "Spole med tab", genSpole},
        {"komp", "Kompensering af en motor", genKomp},
        {"varme3", "Trefaset varmelegeme", genVarme3},
        {"motor", "Motorens mærkeplade", genMotor},
        {"rc", "Modstand og kondensator i serie", genRc},
        {"trafo", "Transformer til lamper", genTrafo},
    };
    return registry;
}

} // namespace fl
