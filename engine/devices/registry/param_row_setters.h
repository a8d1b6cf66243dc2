// The parameter setter slots of a device whose parameters are a table of rows:
// each is one call of SetParamByRows over the record the slot is given, made
// here once and instantiated in both number types. The rows are named over T
// (a joined table with its .rows).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/expr/param_variant.h"

#include <cstdint>

#define TARVEX_PARAM_SETTER_IN(Name, Base, T)                                                                \
    template std::uint32_t Name<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, Base*);
#define TARVEX_PARAM_SETTER(Name, Record, Base, ...)                                                         \
    template <class T>                                                                                       \
    std::uint32_t Name(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,              \
                       Base* record) {                                                                       \
        return SetParamByRows(settings, static_cast<Record<T>&>(*record), __VA_ARGS__, id, *value);          \
    }                                                                                                        \
    TARVEX_PARAM_SETTER_IN(Name, Base, solver_traits::Binary64T)                                             \
    TARVEX_PARAM_SETTER_IN(Name, Base, solver_traits::Binary80T)
// The instance setter `Name` of the instance class `Instance`, and the model setter.
#define TARVEX_INSTANCE_PARAM_SETTER(Name, Instance, ...)                                                    \
    TARVEX_PARAM_SETTER(Name, Instance, GENinstance, __VA_ARGS__)
#define TARVEX_MODEL_PARAM_SETTER(Name, Model, ...) TARVEX_PARAM_SETTER(Name, Model, GENmodel, __VA_ARGS__)
