/*
 * Holds the drawings and Danish texts of the floor-plan and circuit symbols as constants built at
 * program start. Larger drawings are put together by appending paths, circles and texts to shared
 * fragments, and the rows keep their own copies of the result. Initialisation runs from top to
 * bottom within the file, so a fragment must stand above whatever uses it. Coordinates lie in a
 * box 120 wide and 60 high with y growing downwards; colour and ordinary line width are left to
 * the document that symbolDocument puts around a body.
 */
#include "reference/symbols.h"

// Fragments first: the catalogue rows below copy them.

namespace fl {

// The width of 3 set here overrides the 2.2 inherited from the surrounding group, so the wall is
// drawn heavier than the symbol standing on it.
const std::string planWall = "<path d=\"M10 50h100\" stroke-width=\"3\"/>";
// The leads end where the box begins and ends: 4 + 31 = 35 on the left, and 35 + 50 = 85 on the
// right. Moving the box means changing both leads.
const std::string symResistor =
    svgPath("M4 30h31M85 30h31") + "<rect x=\"35\" y=\"21\" width=\"50\" height=\"18\"/>";
// Four half circles of radius 8.75 stand side by side, each 17.5 wide. The first lead ends at 4 +
// 21 = 25, the arcs reach 25 + 4 × 17.5 = 95, and the last lead ends at 95 + 21 = 116. Another
// radius needs an arc width of twice its size.
const std::string symCoil = svgPath("M4 30h21a8.75 8.75 0 0 1 17.5 0a8.75 8.75 0 0 1 17.5 "
                                    "0a8.75 8.75 0 0 1 17.5 0a8.75 8.75 0 0 1 17.5 0h21");
// The tip of the triangle touches the bar at x 72, so the conducting direction is left to right.
// The closing Z draws the back edge at x 48, where the left lead ends.
const std::string symDiode =
    svgPath("M4 30h44M72 16v28M72 30h44") + "<path d=\"M48 16L72 30L48 44Z\"/>";
// The blade ends at 80,13 while the fixed contact starts at 80,30. That gap of 17 is what shows
// the contact as open, and rows that extend this fragment rely on the blade's position.
const std::string symMakeContact = svgPath("M4 30h36M40 30L80 13M80 30h36");

namespace {

// The arc runs from 40,30 to 80,30 with radius 20 and bulges upwards to y 10, away from the wall.
// The stem ends at 60,30, midway between the arc's ends.
const std::string socket = planWall + svgPath("M60 50V30") + svgPath("M40 30a20 20 0 0 1 40 0");
// The circle reaches from y 28 to y 40, so the stem from the wall stops exactly at its rim. Blades
// added by the rows start at 64.2,29.8 or 55.8,29.8, which is the rim at 45 degrees: 6 × 0.707 is
// about 4.2 from the centre in both directions.
const std::string switchBase =
    planWall + svgPath("M60 50V40") + "<circle cx=\"60\" cy=\"34\" r=\"6\"/>";

} // namespace

// A change to socket reaches the three rows that start from it, and a change to switchBase the
// five that do, since their additions are placed by the shared coordinates. The earth line at y
// 30, for instance, joins the two ends of the socket's arc. The thermostat's letter sets its own
// font size of 13, so the default of 15 is left out for it, while the centring and the downward
// shift of 5 still apply.
const std::vector<InstSymbol> planSymbols = {
    {"stik", "Stikkontakt",
     "Halvcirklen vender ind mod rummet, stregen går til væggen. Et tal ved symbolet er antallet "
     "af udtag.",
     socket},
    {"stikj", "Stikkontakt med jord",
     "Som stikkontakten, men med en streg på tværs: udtaget har beskyttelsesleder (jord).",
     socket + svgPath("M40 30h40")},
    {"stik2", "Dobbelt stikkontakt", "To udtag i samme dåse – vist med tallet 2 eller to streger.",
     socket + svgPath("M50 4l6 11M64 4l6 11")},
    {"afb", "Afbryder (enpolet)",
     "Cirklen er afbryderen, stregen viser, hvor den afbryder. Én streg = én afbryder, der tænder "
     "ét lys.",
     switchBase + svgPath("M64.2 29.8L78 12")},
    {"korr", "Korrespondanceafbryder",
     "To afbrydere, der styrer det samme lys fra to steder (fx begge ender af en gang). To skrå "
     "streger med tværstreg.",
     switchBase + svgPath("M64.2 29.8L78 12l7 5M55.8 29.8L42 12l-7 5")},
    {"kron", "Kronafbryder (dobbelt)",
     "Én afbryder med to vipper, der tænder to lys hver for sig – to streger fra samme cirkel.",
     switchBase + svgPath("M64.2 29.8L78 12M55.8 29.8L42 12")},
    {"tryk", "Trykknap (impulstryk)",
     "En cirkel med en prik: en knap, der kun slutter, mens der trykkes – fx til et impulsrelæ "
     "eller en dørklokke.",
     switchBase + "<circle class=\"fillc\" cx=\"60\" cy=\"34\" r=\"2.2\"/>"},
    {"daemp", "Lysdæmper", "Afbryder med en pil igennem – lyset kan dæmpes.",
     switchBase + svgPath("M64.2 29.8L78 12") + svgPath("M44 44L84 8M84 8l-9 2M84 8l-2 9")},
    {"lampe", "Lampeudtag (loft)",
     "Krydset er udtaget til en lampe i loftet. Stregen fra krydset går til afbryderen.",
     svgPath("M44 14L76 46M76 14L44 46")},
    {"vlampe", "Væglampe", "Lampeudtag på væggen – krydset sidder på en streg ind til væggen.",
     planWall + svgPath("M60 50V26") + svgPath("M48 14L72 38M72 14L48 38")},
    {"lysror", "Lysstofarmatur",
     "Et aflangt armatur: en streg med tværstreger i enderne eller et rektangel.",
     // The two ways side by side, as the text offers them: never one over the other.
     svgPath("M6 30h46M6 22v16M52 22v16") + "<rect x=\"68\" y=\"24\" width=\"46\" height=\"12\"/>"},
    {"tavle", "Tavle (gruppetavle)",
     "Et rektangel med skrå streger: tavlen med sikringer og fejlstrømsafbrydere.",
     planWall + "<rect x=\"30\" y=\"24\" width=\"60\" height=\"24\"/>" +
         svgPath("M34 46L46 26M48 46L60 26M62 46L74 26M76 46L88 26")},
    {"daase", "Samledåse",
     "En cirkel på ledningsvejen, hvor ledningerne samles. Åben cirkel = dåse i loft, med prik = "
     "dåse med afgreninger.",
     svgPath("M10 30h38M72 30h38") + "<circle cx=\"60\" cy=\"30\" r=\"12\"/>"},
    {"kabel", "Ledningsvej",
     "Fuldt optrukket = synlig eller i loft; stiplet = skjult i væg eller gulv. Små skråstreger "
     "angiver antal ledere.",
     svgPath("M10 20h100") + "<path d=\"M10 44h100\" stroke-dasharray=\"8 6\"/>" +
         svgPath("M48 27l6-14M56 27l6-14M64 27l6-14")},
    {"data", "Data- eller telefonudtag",
     "En trekant på væggen – netværk, telefon eller antenne. Et bogstav fortæller typen (D, T, "
     "TV).",
     planWall + svgPath("M60 50V42") + "<path d=\"M46 42H74L60 14Z\"/>"},
    {"term", "Termostat / føler",
     "En cirkel med et θ eller t – fx til gulvvarme eller en varmepumpe.",
     planWall + svgPath("M60 50V42") + "<circle cx=\"60\" cy=\"30\" r=\"12\"/>" +
         "<text x=\"60\" y=\"30\" font-size=\"13\">θ</text>"},
};

// Symbols with two leads mostly run from x 4 to x 116 at y 30, each lead ending at the body's
// edge. The lamp has radius 14 around x 60, so its leads stop at 46 and 74, and its cross reaches
// 14 × 0.707, about 9.9, from the centre. In the break contact the blade passes x 80 at about y
// 17.3, within the hook from 14 to 30, and so reads as closed. Changing a radius or a blade means
// working these meeting points out again.
const std::vector<InstSymbol> circuitSymbols = {
    {"res", "Modstand",
     "Ohmsk modstand R. Rektanglet er det europæiske symbol (zigzag er amerikansk).", symResistor},
    {"vres", "Variabel modstand", "Pilen gennem symbolet betyder, at værdien kan ændres.",
     symResistor + "<path d=\"M40 50L80 10M80 10l-9 2M80 10l-2 9\"/>"},
    {"coil", "Spole", "Induktans L – fx en vikling eller en drosselspole.", symCoil},
    {"coilFe", "Spole med jernkerne", "Stregen over buerne er jernkernen.",
     symCoil + svgPath("M25 13h70")},
    {"cap", "Kondensator", "Kapacitet C – to plader med isolation imellem.",
     svgPath("M4 30h50M66 30h50M54 14v32M66 14v32")},
    {"pcap", "Elektrolytkondensator", "Har plus og minus – den skal vendes rigtigt.",
     svgPath("M4 30h50M66 30h50M54 14v32M66 14v32") + "<text x=\"44\" y=\"14\">+</text>"},
    {"diode", "Diode", "Lader kun strømmen løbe i pilens (trekantens) retning.", symDiode},
    {"led", "Lysdiode (LED)", "En diode, der lyser – pilene viser lyset, der kommer ud.",
     symDiode + svgPath("M62 15l9-9M71 6h-6M71 6v6M72 18l9-9M81 9h-6M81 9v6")},
    {"lamp", "Lampe", "Lampe eller glødelampe – en cirkel med et kryds.",
     svgPath("M4 30h42M74 30h42") + "<circle cx=\"60\" cy=\"30\" r=\"14\"/>" +
         svgPath("M50.1 20.1L69.9 39.9M69.9 20.1L50.1 39.9")},
    {"fuse", "Sikring",
     "Afbryder kredsen, hvis strømmen bliver for stor. Rektangel med en streg igennem.",
     svgPath("M4 30h112") + "<rect x=\"35\" y=\"21\" width=\"50\" height=\"18\"/>"},
    {"no", "Sluttekontakt",
     "Åben i hvilestilling – slutter, når den bliver påvirket (arbejdskontakt).", symMakeContact},
    {"nc", "Brydekontakt",
     "Sluttet i hvilestilling – bryder, når den bliver påvirket (hvilekontakt).",
     svgPath("M4 30h36M80 30h36M80 30V14M40 30L84 16")},
    {"push", "Trykknap (sluttende)", "Slutter kun, så længe der trykkes.",
     // The link runs from the blade to the head; the head is a cap whose rim faces the blade.
     symMakeContact + "<path d=\"M60 21.5V5\" stroke-dasharray=\"3 3\"/>" +
         svgPath("M50 11V5h20v6")},
    {"co", "Skiftekontakt",
     "Skifter strømmen mellem to ledninger – fx i en korrespondanceafbryder.",
     // The blade rests on the hooked contact, closed at rest as in the break contact; the
     // plain contact below is the one it moves to.
     svgPath("M4 30h36M80 14h36M80 44h36M80 14v12M40 30L84 22.4")},
    {"batt", "Batteri / jævnspændingskilde",
     "Den lange streg er plus (+), den korte og tykke er minus.",
     svgPath("M4 30h50M66 30h50M54 12v36") + "<path d=\"M66 21v18\" stroke-width=\"5\"/>" +
         "<text x=\"44\" y=\"12\">+</text>"},
    {"acsrc", "Vekselspændingskilde", "Kilde med vekselspænding – bølgen (~) viser AC.",
     svgPath("M4 30h40M76 30h40") + "<circle cx=\"60\" cy=\"30\" r=\"16\"/>" +
         svgPath("M50 30q5-14 10 0t10 0")},
    {"earth", "Jord", "Forbindelse til jord.", svgPath("M60 4v28M44 32h32M49 39h22M54 46h12")},
    {"pe", "Beskyttelsesjord (PE)",
     "Tilslutning af beskyttelseslederen – jordsymbolet i en cirkel.",
     svgPath("M60 4v24M50 28h20M53.5 34h13M57 40h6") + "<circle cx=\"60\" cy=\"30\" r=\"15\"/>"},
    {"meters", "Måleinstrumenter",
     "A = amperemeter (sidder i serie), V = voltmeter (sidder parallelt), W = wattmeter.",
     "<circle cx=\"22\" cy=\"30\" r=\"13\"/><circle cx=\"60\" cy=\"30\" r=\"13\"/>"
     "<circle cx=\"98\" cy=\"30\" r=\"13\"/><text x=\"22\" y=\"30\">A</text>"
     "<text x=\"60\" y=\"30\">V</text><text x=\"98\" y=\"30\">W</text>"},
    {"motor", "Motor", "M i en cirkel. 3~ betyder trefaset vekselstrøm.",
     "<path d=\"M4 30h34M82 30h34\"/><circle cx=\"60\" cy=\"30\" r=\"22\"/><text x=\"60\" "
     "y=\"24\">M</text><text x=\"60\" y=\"41\" font-size=\"12\">3~</text>"},
    {"gen", "Generator", "G i en cirkel – laver spænding, når den drejes rundt.",
     svgPath("M4 30h34M82 30h34") + "<circle cx=\"60\" cy=\"30\" r=\"22\"/>" +
         "<text x=\"60\" y=\"30\">G</text>"},
    {"trafo", "Transformer", "To cirkler, der går ind over hinanden (enstregsdiagram).",
     svgPath("M4 30h26M90 30h26") + "<circle cx=\"48\" cy=\"30\" r=\"18\"/>" +
         "<circle cx=\"72\" cy=\"30\" r=\"18\"/>"},
    {"relay", "Relæ- eller kontaktorspole",
     "Spolen, der trækker kontakterne, når der kommer strøm på.",
     // Leads through the long sides, so the coil never reads as a resistor.
     svgPath("M4 30h43M73 30h43") + "<rect x=\"47\" y=\"12\" width=\"26\" height=\"36\"/>"},
    {"node", "Forbindelse og krydsning",
     "Med prik (til højre): ledningerne er forbundet. Uden prik (til venstre): de krydser bare "
     "hinanden.",
     svgPath("M10 30h40M30 10v40M70 30h40M90 10v40") +
         "<circle class=\"fillc\" cx=\"90\" cy=\"30\" r=\"4.5\"/>"},
};

} // namespace fl
