// Figures of the chunk catalogue (totals per kind, chunks per kind, family mixes, sizes) next to
// the figures the level design aims for. Shared by the report tool and the tests.
#pragma once

#include <string>
#include <vector>

namespace chunks::informe {

struct Fila {
    std::string seccion;
    std::string nombre;
    double valor;
    double objetivo;
    double tolerancia;  // |valor - objetivo| may reach this
    std::string nota;   // why a figure is allowed to miss, or empty

    bool dentro() const;
};

// Every compared figure of the embedded catalogue.
std::vector<Fila> comparar();

}  // namespace chunks::informe
