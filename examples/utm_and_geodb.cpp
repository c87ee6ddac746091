// Maps as an application uses them: two positions (Vienna and Sydney) converted from latitude
// and longitude to UTM on the WGS 84 ellipsoid and back, then a small geographic database of
// towns in the current folder, searched by name and by latitude.
//
// The UTM coordinates were checked with PROJ's cs2cs:
//   echo "16.3738 48.2082" | cs2cs -f %.3f +proj=longlat +datum=WGS84
//        +to +proj=utm +zone=33 +datum=WGS84             (one line) 602065.207 5340353.594
//   echo "151.2093 -33.8688" | cs2cs -f %.3f +proj=longlat +datum=WGS84
//        +to +proj=utm +zone=56 +south +datum=WGS84      (one line) 334368.634 6250948.345
// and the way back gives the latitude and longitude again to 1E-9 degrees (about 0.1 mm).
#include <cstdio>
#include <filesystem>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_geobasics.h"
#include "platform/rtl/datetime.h"

int main() {
  using namespace kyt;
  struct Place {
    const char* Name;
    Double Lat, Long;
  };
  const Place Places[] = {{"Vienna", 48.2082, 16.3738}, {"Sydney", -33.8688, 151.2093}};
  for (const Place& P : Places) {
    Integer Zone = 0;
    Double Easting = 0, Northing = 0;
    LatLongToUTM(P.Lat, P.Long, gelWGS84, Zone, Easting, Northing);
    Double Lat = 0, Long = 0;
    UTMToLatLong(Easting, Northing, Zone, P.Lat < 0, gelWGS84, Lat, Long);
    std::printf("%-7s %8.4f %9.4f -> zone %d%s E %.3f N %.3f -> %.9f %.9f\n", P.Name, P.Lat, P.Long,
                Zone, P.Lat < 0 ? "S" : "N", Easting, Northing, Lat, Long);
  }

  // A database of four towns: the seven files "kyt_example_towns.kytgd*" in the current folder.
  for (const char* Ext :
       {".kytgdd", ".kytgds", ".kytgi0", ".kytgi1", ".kytgi2", ".kytgi3", ".kytgi4"}) {
    std::filesystem::remove(std::string("kyt_example_towns") + Ext);  // start afresh
  }
  TGeoDB Db;
  Db.SetDBName(u"kyt_example_towns");
  Db.SetDescription(u"four towns");
  const TDateTime Date = EncodeDate(2024, 1, 1);
  const struct {
    const char* Name;
    Single Lat, Long, Altitude;
  } Towns[] = {{"Vienna", 48.2082f, 16.3738f, 151},
               {"Graz", 47.0707f, 15.4395f, 353},
               {"Linz", 48.3069f, 14.2858f, 266},
               {"Salzburg", 47.8095f, 13.0550f, 424}};
  for (const auto& T : Towns) {
    Db.AddTown(T.Name, Date, 0, TSCoords{T.Lat, T.Long}, T.Altitude, 0, 0);
  }
  std::printf("database \"%s\": %d entries\n", StringToUtf8(Db.Description()).c_str(),
              Db.NumEntries());

  const Integer Entry = Db.SearchData("Linz");
  const TgdbData Linz = Db.Data(Entry);
  std::printf("Linz: entry %d, item id %d, %.4f N %.4f E, %.0f m\n", Entry, Linz.ItemId,
              Linz.LatLow, Linz.LongLow, Linz.Altitude);

  // The towns north of 47.5 degrees: the latitude index from the first latitude above it.
  std::printf("north of 47.5 N:");
  for (Integer i = Db.GetClosestLatLowIx(47.5); i <= Db.NumEntries(); ++i) {
    std::printf(" %s", Db.Data(Db.IxLatLow(i).index).Name.Str().c_str());
  }
  std::printf("\n");
  Db.SetDBName(u"");  // closes the database
  return 0;
}
