// The game's web server for the end-to-end tests: the runner-server binary as a child process on
// 127.0.0.1 and a port of its own choosing, over a throw-away SQLite file, and its admin commands.
#pragma once

#include <string>
#include <vector>

#include "support/carpeta_temporal.h"

namespace prueba {

inline constexpr const char* kClaveServidor = "clave-compartida-de-prueba";

// Runs a binary to its end with `entorno` added to a copy of this process's environment (without
// its RUNNER_SERVER_ and RUNNER_GAME_ settings); returns the exit status and fills `salida` with
// what it wrote to standard output and standard error.
int ejecutar(const std::string& binario, const std::vector<std::string>& args,
             const std::vector<std::string>& entorno, std::string& salida);

class ServidorLocal {
  public:
    // Starts the server over the database in `carpeta` (made on the first start) with the shared
    // password and the settings in `entorno` ("RUNNER_SERVER_MUST_UPDATE=..."), and waits for its
    // ready line. ok() is false when it did not start.
    explicit ServidorLocal(const CarpetaTemporal& carpeta, std::vector<std::string> entorno = {});
    ~ServidorLocal();  // SIGTERM, then waits for it
    ServidorLocal(const ServidorLocal&) = delete;
    ServidorLocal& operator=(const ServidorLocal&) = delete;

    bool ok() const { return puerto_ > 0; }
    const std::string& linea_de_inicio() const { return linea_; }
    // "http://127.0.0.1:PORT"
    std::string direccion() const;
    // The game's settings file pointing it at this server with the shared password.
    std::string ajustes_del_juego() const;
    // `runner-server admin --db ... args...`: exit status, and its output in `salida`.
    int admin(const std::vector<std::string>& args, std::string& salida) const;

  private:
    std::string db_;
    std::vector<std::string> entorno_;
    int pid_ = -1;
    int salida_ = -1;
    int puerto_ = -1;
    std::string linea_;
};

}  // namespace prueba
