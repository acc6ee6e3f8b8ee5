// Help texts: triangles and trigonometry, areas, polygons, circles and vectors.
#include "catalogue/formula_help_content.h"

namespace fl {

// Fills the caller's help table with Danish explanations for geometry, trigonometry, polygon,
// circle and vector formulas. Each call passes the table, a formula key, a text on when the
// formula applies, and a list pairing the formula's symbols with their meaning and unit; the list
// opens with the quantity the formula is written for. The function keeps no state and reads
// nothing back, and no call uses the result of another. Adjacent string literals are joined into
// one text, so the space before a closing quote is part of the sentence. Angles are described in
// degrees throughout.
void addMathHelp(FormelHelpTable& t) {
    addFormelHelp(
        t, "pyth",
        "Bruges i en retvinklet trekant til at finde den tredje side, når to sider er kendt. I "
        "el-lære bruges den til modstands-, spændings-, strøm- og effekttrekanter, hvor to "
        "størrelser står vinkelret på hinanden.",
        {{"c", "Hypotenusen – den længste side, over for den rette vinkel."},
         {"a", "Den ene katete, i samme enhed som de andre sider (fx cm)."},
         {"b", "Den anden katete, i samme enhed som de andre sider."}});
    // With mod = 3 and hyp = 5 the ratio is 0.6 and V is about 36.87°. The ratio cannot pass 1,
    // because a leg is never longer than the hypotenuse. Q / S is the same ratio, with Q as the
    // leg opposite φ.
    addFormelHelp(
        t, "sinV",
        "Bruges i en retvinklet trekant til at finde en vinkel ud fra den modstående katete og "
        "hypotenusen – eller en side, når vinklen er kendt. I vekselstrøm svarer det fx til "
        "sin φ = Q / S.",
        {{"V", "Vinklen i grader (°)."},
         {"mod", "Den modstående katete – siden over for vinklen, uden enhed eller fx i cm."},
         {"hyp", "Hypotenusen – den længste side, i samme enhed som kateten."}});
    // The same 3-4-5 triangle gives hos / hyp = 4 / 5 = 0.8 and again V of about 36.87°. R / Z
    // fits because R is the leg that touches φ in the impedance triangle.
    addFormelHelp(
        t, "cosV",
        "Bruges i en retvinklet trekant til at finde en vinkel ud fra den hosliggende katete "
        "og hypotenusen – eller en side, når vinklen er kendt. I vekselstrøm er det fx "
        "cos φ = R / Z.",
        {{"V", "Vinklen i grader (°)."},
         {"hos", "Den hosliggende katete – siden, der rører vinklen, i fx cm."},
         {"hyp", "Hypotenusen, i samme enhed som kateten."}});
    // No hypotenuse is involved, so the ratio may exceed 1: 3 / 4 gives about 36.87°, while 4 / 3
    // gives about 53.13°. The literal is split before the X so that the subscript markup stays
    // whole.
    addFormelHelp(
        t, "tanV",
        "Bruges i en retvinklet trekant til at finde en vinkel ud fra de to kateter – eller "
        "den ene katete ud fra den anden og vinklen. I vekselstrøm er det fx tan φ = "
        "X<sub>L</sub> / R.",
        {{"V", "Vinklen i grader (°)."},
         {"mod", "Den modstående katete, i samme enhed som den anden katete."},
         {"hos", "Den hosliggende katete, i samme enhed som den anden katete."}});
    // The factor √2 comes from Pythagoras with equal legs, y² = x² + x². A leg of 10 cm gives a
    // hypotenuse of about 14.14 cm.
    addFormelHelp(
        t, "t45",
        "Bruges i en retvinklet ligebenet trekant, hvor begge spidse vinkler er 45°. Kateterne "
        "er lige lange, og hypotenusen er √2 gange kateten. Så kan du finde siderne uden "
        "Pythagoras og uden lommeregnerens sin og cos.",
        {{"y", "Hypotenusen, i samme enhed som kateten (fx cm)."},
         {"x", "En katete – begge kateter er lige lange, i fx cm."}});
    // The factor 2 follows from sin 30° = 0.5. Cutting an equilateral triangle with side 10 along
    // its height leaves a short leg of 5 and a hypotenuse of 10.
    addFormelHelp(
        t, "t30h",
        "Bruges i en retvinklet trekant med vinklerne 30° og 60°: hypotenusen er altid dobbelt "
        "så lang som den korteste katete. Trekanten er en halv ligesidet trekant.",
        {{"c", "Hypotenusen, i samme enhed som kateten (fx cm)."},
         {"a", "Den korteste katete – over for 30°-vinklen, i fx cm."}});
    // Here a is the same short leg as in t30h. With c = 2a, Pythagoras gives b² = 4a² − a² = 3a²,
    // so a = 5 cm gives b of about 8.66 cm.
    addFormelHelp(
        t, "t30l",
        "Bruges i en retvinklet trekant med vinklerne 30° og 60° til at finde den største "
        "katete ud fra den korteste: den er √3 gange så lang. Nyttig, fordi √3 også optræder i "
        "trefasede net.",
        {{"b", "Den største katete – over for 60°-vinklen, i fx cm."},
         {"a", "Den korteste katete – over for 30°-vinklen, i samme enhed."}});
    // A base of 6 cm and a height of 4 cm give 6 · 4 / 2 = 12 cm². In an obtuse triangle the
    // height can fall outside the figure, which is why the text separates it from the sides.
    addFormelHelp(
        t, "triA",
        "Bruges til arealet af en vilkårlig trekant, når grundlinjen og højden på den er kendt. "
        "Højden skal stå vinkelret på grundlinjen – den er ikke bare en af de skrå sider.",
        {{"A", "Arealet i kvadratenheder, fx cm² når siderne er i cm."},
         {"h", "Højden – vinkelret på grundlinjen, i samme enhed som grundlinjen."},
         {"g", "Grundlinjen, i fx cm."}});
    // Sides 5 and 6 with C = 30° give ½ · 5 · 6 · 0.5 = 7.5. C = 150° gives the same area because
    // sin C = sin(180° − C), hence the two answers; they coincide only at 90°.
    addFormelHelp(
        t, "triS",
        "Bruges til arealet af en trekant, når du kender to sider og vinklen mellem dem – så "
        "behøver du ikke højden. Løser du for vinklen, kan der være to svar: C og 180° − C.",
        {{"A", "Arealet i kvadratenheder, fx m²."},
         {"a", "Side a, i samme enhed som side b."},
         {"b", "Side b, i samme enhed som side a."},
         {"C", "Vinklen mellem side a og side b i grader (°)."}});
    // Sides 3, 4 and 5 give s = 6 and √(6 · 3 · 2 · 1) = 6. Sides 1, 2 and 4 give s = 3.5 and s −
    // c = −0.5, so the product under the root turns negative; that is the reason for the triangle
    // rule at side c. The half perimeter s is derived from the sides, so it appears in the text
    // but has no entry in the list.
    addFormelHelp(
        t, "heron",
        "Bruges til arealet af en trekant, når man kun kender de tre sider og hverken højde "
        "eller vinkler. Man regner først den halve omkreds s = (a + b + c) / 2 og sætter ind. "
        "Praktisk til grunde og tagflader, hvor man kan måle siderne men ikke højden.",
        {{"A", "Arealet i kvadratenheder (m², cm² eller mm²) – samme enhed som siderne, i "
               "anden."},
         {"a", "Længden af side a."},
         {"b", "Længden af side b."},
         {"c", "Side c. Tilsammen skal to sider altid være længere end den tredje, ellers "
               "findes trekanten ikke."}});
    // Parallel sides of 2 m and 4 m with a height of 3 m give (2 + 4) / 2 · 3 = 9 m². The two
    // sides are added, so swapping a and b changes nothing.
    addFormelHelp(
        t, "trap",
        "Bruges til arealet af et trapez – en firkant med to parallelle sider. Gennemsnittet "
        "af de parallelle sider ganges med højden. Typisk til gavle og skrå vægge, der skal "
        "males eller isoleres.",
        {{"A", "Arealet i kvadratenheder, fx m²."},
         {"h", "Højden – afstanden mellem de parallelle sider, målt vinkelret, i fx m."},
         {"a", "Den øverste parallelle side, i samme enhed som højden."},
         {"b", "Den nederste parallelle side, i samme enhed som højden."}});
    // With a base of 5 cm, a slanted side of 4 cm and a height of 3 cm the area is 15 cm², not 20.
    // The height equals the slanted side only when the figure is a rectangle.
    addFormelHelp(t, "paral",
                  "Bruges til arealet af et parallelogram: grundlinjen gange højden. Højden måles "
                  "vinkelret på grundlinjen, ikke langs den skrå side. Arealet er det samme som et "
                  "rektangel med samme grundlinje og højde.",
                  {{"A", "Arealet i kvadratenheder, fx cm²."},
                   {"h", "Højden, målt vinkelret på grundlinjen, i fx cm."},
                   {"g", "Grundlinjen, i samme enhed som højden."}});
    // Both sides must share a unit for the result to be a square unit: 4 m by 3 m is 12 m², but 4
    // and 300 (cm) would give 1200, which is neither m² nor cm².
    addFormelHelp(
        t, "rect",
        "Bruges til arealet af et rektangel: længde gange bredde. Fx gulvarealet i et rum, når "
        "man skal beregne gulvvarme, eller arealet af en tavledør.",
        {{"A", "Arealet i kvadratenheder, fx m² når siderne er i meter."},
         {"a", "Den ene side, fx længden i meter."},
         {"b", "Den anden side, fx bredden, i samme enhed som a."}});
    // Diagonals of 6 and 8 give 24. They cut the rhombus into four right triangles with legs 3 and
    // 4, each of area 6, which is where the factor one half comes from.
    addFormelHelp(
        t, "rhomb",
        "Bruges til arealet af en rombe ud fra de to diagonaler: halvdelen af deres produkt. "
        "Diagonalerne i en rombe står altid vinkelret på hinanden, og det er derfor formlen "
        "virker.",
        {{"A", "Arealet i kvadratenheder, fx cm²."},
         {"d1", "Den ene diagonal, i fx cm."},
         {"d2", "Den anden diagonal, i samme enhed som den første."}});
    // The plate in the text works out to √2.25 = 1.5 m on each side. Only the positive root
    // counts, since a side is a length.
    addFormelHelp(
        t, "square",
        "Bruges til arealet af et kvadrat: siden i anden. Omvendt finder du siden som "
        "kvadratroden af arealet, fx hvor stor en kvadratisk plade på 2,25 m² er på hver led.",
        {{"A", "Arealet i kvadratenheder, fx m²."},
         {"a", "Sidelængden, fx i meter. Alle fire sider er lige lange."}});
    // The angle is (n − 2) · 180° / n, so n = 6 gives 720° / 6 = 120°. n = 2 would give 0°, which
    // shows why the lower limit is 3.
    addFormelHelp(
        t, "polyV",
        "Bruges til at finde hver vinkel i en regulær polygon – en mangekant, hvor alle sider "
        "og vinkler er lige store. En regulær sekskant har fx vinkler på 120°.",
        {{"V", "Hver indre vinkel i grader (°)."},
         {"n", "Antallet af kanter (sider) – et helt tal på mindst 3, uden enhed."}});
    // The sum is (n − 2) · 180°, so a pentagon has 540°. Unlike polyV this does not need equal
    // sides. The symbol is Vs here because V stands for a single angle in polyV; in a regular
    // polygon V = Vs / n.
    addFormelHelp(
        t, "polyS",
        "Bruges til at finde summen af de indre vinkler i en polygon med n kanter. En trekant "
        "har 180°, en firkant 360°, og hver ekstra kant lægger 180° til.",
        {{"Vs", "Vinkelsummen i grader (°)."},
         {"n", "Antallet af kanter – et helt tal på mindst 3, uden enhed."}});
    // The area is n · x² / (4 · tan(180° / n)); six sides of 1 m give about 2.598 m². n stands
    // both as a factor and inside the tangent, so algebra cannot isolate it, which is the reason
    // for the limit stated in the text.
    addFormelHelp(
        t, "polyA",
        "Bruges til arealet af en regulær polygon ud fra antallet af kanter og sidelængden – "
        "fx en sekskantet flise eller et ottekantet lysthus. Formlen kan ikke løses for "
        "antallet af kanter.",
        {{"A", "Arealet i kvadratenheder, fx m²."},
         {"n", "Antallet af kanter – et helt tal på mindst 3, uden enhed."},
         {"x", "Sidelængden, fx i meter. Alle sider er lige lange."}});
    // A radius of 10 cm gives 2 · π · 10, about 62.83 cm. Going back, the circumference is divided
    // by 2π, not by π, which would give the diameter.
    addFormelHelp(
        t, "circO",
        "Bruges til at finde omkredsen af en cirkel ud fra radius – eller radius ud fra "
        "omkredsen. Fx hvor meget kabel der går til én vinding på en tromle, eller radius af "
        "et rør, man har målt omkredsen på.",
        {{"O", "Omkredsen, i samme enhed som radius (fx cm)."},
         {"r", "Radius – halvdelen af diameteren, i fx cm."}});
    // A radius of 0.69 mm gives about 1.5 mm². Entering the diameter 1.38 by mistake gives about
    // 5.98, four times too much, because the length is squared; hence the reminder at the end of
    // the text.
    addFormelHelp(
        t, "circA",
        "Bruges til arealet af en cirkel ud fra radius. I el-lære bruges den til en leders "
        "tværsnit, når radius er kendt. Husk, at radius er halvdelen af diameteren.",
        {{"A", "Arealet i kvadratenheder, fx mm²."}, {"r", "Radius, i fx mm."}});
    // The example is π / 4 · 1.38² = 0.7854 · 1.9044, about 1.496 mm². This is the same relation
    // as the qd entry in the electric catalogue, there with q as the area.
    addFormelHelp(
        t, "circAd",
        "Bruges til arealet af en cirkel ud fra diameteren. Det er formlen til en leders "
        "tværsnit, fordi man måler diameteren med skydelæren. Fx giver 1,38 mm i diameter ca. "
        "1,5 mm².",
        {{"A", "Arealet i kvadratenheder, fx mm²."}, {"d", "Diameteren, i fx mm."}});
    // The arc is π · d · V / 360, so d = 20 cm and V = 90° give about 15.71 cm. This entry takes
    // the diameter, whereas sector and segment take the radius.
    addFormelHelp(
        t, "arc",
        "Bruges til at finde længden af en cirkelbue – den del af omkredsen, der hører til en "
        "vinkel. Fx længden af et bøjet rør eller en kabelbakke i en kurve.",
        {{"b", "Buelængden, i samme enhed som diameteren."},
         {"d", "Cirklens diameter, i fx cm."},
         {"V", "Vinklen ved centrum i grader (°); en hel cirkel er 360°."}});
    // With r = 10 cm and V = 90° the share is 90 / 360, a quarter of 314.16, so about 78.54 cm².
    addFormelHelp(
        t, "sector",
        "Bruges til arealet af et cirkeludsnit – et 'lagkagestykke' mellem to radier. Arealet "
        "er den del af hele cirklen, som vinklen udgør af 360°.",
        {{"A", "Arealet i kvadratenheder, fx cm²."},
         {"r", "Radius, i fx cm."},
         {"V", "Vinklen ved centrum i grader (°)."}});
    // With r = 10 cm and V = 90° the sector is 78.54 and the triangle ½ · r² · sin V = 50, leaving
    // 28.54 cm². Above 180° the sine is negative, so the subtraction adds the triangle, as it must
    // for the larger piece. V occurs both on its own and inside the sine, so no closed expression
    // gives the angle.
    addFormelHelp(
        t, "segment",
        "Bruges til arealet af et cirkelafsnit – området mellem en korde og buen. Det er "
        "udsnittet minus trekanten mellem de to radier. Formlen kan ikke løses direkte for "
        "vinklen.",
        {{"A", "Arealet i kvadratenheder, fx cm²."},
         {"r", "Radius, i fx cm."},
         {"V", "Vinklen ved centrum i grader (°)."}});
    // Components 3 and 4 give 5, and R = 30 Ω with X = 40 Ω gives Z = 50 Ω. Squaring removes the
    // sign, so a component of −3 gives the same length as 3.
    addFormelHelp(
        t, "vecL",
        "Bruges til at finde længden af en vektor ud fra dens x- og y-komposant med "
        "Pythagoras. I vekselstrøm svarer det til at lægge to vinkelrette visere sammen, fx "
        "R og X til Z.",
        {{"v", "Vektorens længde, i samme enhed som komposanterne."},
         {"x", "x-komposanten – vektorens længde langs x-aksen."},
         {"y", "y-komposanten – vektorens længde langs y-aksen."}});
    // A length of 10 at 60° gives 10 · cos 60° = 5. The symbols v for the length and V for the
    // angle differ only in case, so they must be compared case-sensitively.
    addFormelHelp(
        t, "vecX",
        "Bruges til at finde en vektors x-komposant ud fra længden og vinklen til x-aksen. I "
        "vekselstrøm svarer det fx til den aktive strøm I·cos φ.",
        {{"x", "x-komposanten, i samme enhed som vektorens længde."},
         {"v", "Vektorens længde, fx i cm eller i ampere for en strømviser."},
         {"V", "Vinklen mellem vektoren og x-aksen i grader (°)."}});
    // Sine is used because the angle is measured from the x-axis, which puts y opposite it. A
    // length of 10 at 60° gives about 8.66; together with x = 5 from vecX, 25 + 75 = 100 leads
    // back to the length 10.
    addFormelHelp(
        t, "vecY",
        "Bruges til at finde en vektors y-komposant ud fra længden og vinklen til x-aksen. "
        "Bemærk, at det er sin og ikke cos. I vekselstrøm svarer det fx til den reaktive strøm "
        "I·sin φ.",
        {{"y", "y-komposanten, i samme enhed som vektorens længde."},
         {"v", "Vektorens længde, fx i cm eller i volt for en spændingsviser."},
         {"V", "Vinklen mellem vektoren og x-aksen i grader (°)."}});
}

} // namespace fl
