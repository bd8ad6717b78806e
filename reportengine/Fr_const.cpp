#include "reportengine/Fr_const.h"

#include "platform/Translation.h"

#include <algorithm>
#include <iterator>

namespace {

struct TextEntry {
    int number;
    const char* text;
};

// Sorted by number; looked up by binary search.
constexpr TextEntry kTexts[] = {
    {53000, "Buscar texto"},
    {53001, "Texto a &buscar"},
    {53002, "Opciones"},
    {53003, "&Diferente may./minus."},
    {53004, "Buscar desde"},
    {53005, "&1ª página"},
    {53006, "&Página actual"},
    {53020, "Ancho de &Página"},
    {53021, "Página &completa"},
    {53022, "&Dos páginas"},
    {53023, "Cerrar vista previa"},
    {53024, "Zoom"},
    {53025, "Abrir informe"},
    {53026, "Grabar informe"},
    {53027, "Imprimir informe"},
    {53028, "Buscar texto"},
    {53029, "Editar página"},
    {53030, "Añadir página"},
    {53031, "Borrar página"},
    {53032, "Mostrar ayuda"},
    {53040, "Imprimir"},
    {53041, "Impresora"},
    {53042, "Propiedades"},
    {53043, "&Copias:"},
    {53044, "Rango de páginas"},
    {53045, "&Todo"},
    {53046, "&Página actual"},
    {53047, "P&áginas:"},
    {53048, "Introduzca los números de página y/o rangos, separados por comas. Por ejemplo, 1,3,5-12"},
    {55000, "Ok"},
    {55001, "Cancelar"},
    {55002, "Si"},
    {55003, "No"},
    {55004, "Página"},
    {55076, "[Ninguno]"},
    {55077, "Titulo del informe"},
    {55078, "Sumario del informe"},
    {55079, "Cabecera de página"},
    {55080, "Pie de página"},
    {55081, "Cabecera maestra"},
    {55082, "Datos maestros"},
    {55083, "Pie maestro"},
    {55084, "Cabecera de detalle"},
    {55085, "Datos de detalle"},
    {55086, "Pie de detalle"},
    {55087, "Cab. subdetalle"},
    {55088, "Datos subdetalle"},
    {55089, "Pie subdetalle"},
    {55090, "Superpuesto"},
    {55091, "Cabecera columna"},
    {55092, "Pie de columna"},
    {55093, "Cabecera de grupo"},
    {55094, "Pie de grupo"},
    {55095, "Cab. inf. cruzado"},
    {55096, "Datos inf. cruzado"},
    {55097, "Pie informe cruzado"},
    {55098, "Ninguno"},
    {55130, "Texto"},
    {55131, "Número"},
    {55132, "Fecha"},
    {55133, "Hora"},
    {55134, "Lógico"},
    {55150, "[Ninguno]"},
    {55155, "1234,5"},
    {55156, "1234,50"},
    {55157, "1.234,5"},
    {55158, "1.234,50"},
    {55159, "Personalizado"},
    {55160, "15/05/98"},
    {55161, "15/05/1998"},
    {55162, "15 nov 1998"},
    {55163, "15 noviembre 1998"},
    {55164, "Personalizado"},
    {55165, "02:43:35"},
    {55166, "2:43:35"},
    {55167, "02:43"},
    {55168, "2:43"},
    {55169, "Personalizado"},
    {55170, "0;1"},
    {55171, "No;Si"},
    {55172, "-;x"},
    {55173, "Falso;Verdadero"},
    {55174, "Personalizado"},
    {55175, "mm-dd-yy"},
    {55176, "mm-dd-yyyy"},
    {55177, "d mmm yyyy"},
    {55178, "d mmmm yyyy"},
    {55179, "hh:nn:ss"},
    {55180, "h:nn:ss"},
    {55181, "hh:nn"},
    {55182, "h:nn"},
    {55199, "desde"},
    {55200, "Ha ocurrido un error en el cálculo"},
    {55201, "Informe:"},
    {55202, "Banda:"},
    {55203, "Preparando informe"},
    {55204, "Ejecutando 1er. paso:"},
    {55205, "Procesando página:"},
    {55206, "Error"},
    {55207, "Vista previa"},
    {55208, "Imprimiendo página:"},
    {55209, "Sin título"},
    {55210, "La impresora seleccionada no es válida"},
    {55211, "Fichero de informe"},
    {55212, "Fichero de texto ASCII"},
    {55217, "Fichero RTF"},
    {55218, "Fichero CSV"},
    {55219, "Fichero HTML"},
    {55307, "Propiedades del filtro"},
    {55308, "Altura media de letra:"},
    {55334, "Tipo de letra..."},
    {55337, "0"},
    {55339, "Error in barcode"},
    {55345, "Unsupported FRF format"},
};

} // namespace

std::string frLoadStr(int number)
{
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), number,
                               [](const TextEntry& e, int n) { return e.number < n; });
    if (it == std::end(kTexts) || it->number != number)
        return {};
    // The program's catalogue carries the engine's texts too.
    return zalb::translation::translateIn(zalb::translation::defaultDomain, it->text);
}

int frLoadStrCount()
{
    return static_cast<int>(std::size(kTexts));
}
