// Child processes for the endurance tools: the game binary started with its environment, its output
// kept in a file, and one pipe of its own a test can read as the child writes it (the save journal).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace prueba {

class Proceso {
  public:
    // Starts binario with args, `entorno` added to this process's environment; its standard output
    // and error go to `salida` (truncated). With `canal`, fd 3 of the child is the write end of a
    // pipe whose read end linea() reads. running() is false when it could not start.
    Proceso(const std::string& binario, const std::vector<std::string>& args,
            const std::vector<std::string>& entorno, const std::filesystem::path& salida, bool canal = false);
    ~Proceso();  // kills it if still running, and waits for it
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;

    bool running() const { return pid_ > 0 && !terminado_; }
    // The next whole line the child wrote into fd 3, waiting up to `ms` milliseconds (-1: for ever);
    // nothing once the child closed it (it ended) or on time-out.
    std::optional<std::string> linea(int ms = -1);
    // Every line still in the pipe, once the child has ended.
    std::vector<std::string> resto();
    void matar();  // SIGKILL
    // Waits for the end: the exit status, or 128 + the signal that ended it.
    int esperar();

  private:
    pid_t pid_ = -1;
    int lectura_ = -1;
    bool terminado_ = false;
    int estado_ = -1;
    std::string pendiente_;
};

// Runs a binary to its end as above and returns its status.
int ejecutar_hasta_el_fin(const std::string& binario, const std::vector<std::string>& args,
                          const std::vector<std::string>& entorno, const std::filesystem::path& salida);

// The text of a file ("" when it cannot be read).
std::string leer_archivo(const std::filesystem::path& ruta);

}  // namespace prueba
