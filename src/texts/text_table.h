// Written by scripts/texts.py from src/texts/texts.json: change that file and run the script.
#pragma once

namespace texts {

enum class Language { en, de, es, fr, it, pt };
inline constexpr int kLanguageCount = 6;
inline constexpr const char* kLanguageCodes[kLanguageCount] = {"en", "de", "es", "fr", "it", "pt"};

enum class Id {
    language_name,
    for_grown_ups,
    privacy_body,
    gate_prompt,
    gate_locked,
    gate_digit_0,
    gate_digit_1,
    gate_digit_2,
    gate_digit_3,
    gate_digit_4,
    gate_digit_5,
    gate_digit_6,
    gate_digit_7,
    gate_digit_8,
    gate_digit_9,
    parents_corner,
    corner_music_on,
    corner_music_off,
    corner_sounds_on,
    corner_sounds_off,
    corner_voice_on,
    corner_voice_off,
    corner_age,
    corner_privacy,
    corner_adverts,
    corner_language,
    corner_language_hint,
    exit_question,
    home_question,
    page_loading,
    page_next_toys,
    page_turn,
    page_thanks,
    page_play_again,
    page_no_webgl,
    page_not_started,
    page_went_wrong,
};
inline constexpr int kIdCount = 37;

namespace detail {
inline constexpr const char* kIdNames[kIdCount] = {
    "language_name",
    "for_grown_ups",
    "privacy_body",
    "gate_prompt",
    "gate_locked",
    "gate_digit_0",
    "gate_digit_1",
    "gate_digit_2",
    "gate_digit_3",
    "gate_digit_4",
    "gate_digit_5",
    "gate_digit_6",
    "gate_digit_7",
    "gate_digit_8",
    "gate_digit_9",
    "parents_corner",
    "corner_music_on",
    "corner_music_off",
    "corner_sounds_on",
    "corner_sounds_off",
    "corner_voice_on",
    "corner_voice_off",
    "corner_age",
    "corner_privacy",
    "corner_adverts",
    "corner_language",
    "corner_language_hint",
    "exit_question",
    "home_question",
    "page_loading",
    "page_next_toys",
    "page_turn",
    "page_thanks",
    "page_play_again",
    "page_no_webgl",
    "page_not_started",
    "page_went_wrong",
};

// One row per id, one column per language, in the orders above.
inline constexpr const char* kWords[kIdCount][kLanguageCount] = {
    // language_name
    {"English", "Deutsch", "Español", "Français", "Italiano", "Português"},
    // for_grown_ups
    {"For grown-ups", "Für Erwachsene", "Para los padres", "Pour les parents", "Per i genitori", "Para os pais"},
    // privacy_body
    {"This game is free: it shows adverts from an advert network. Each advert is marked “Ad” and is never personalised: it is not chosen from this device’s advertising ID or from what your child does.\n\nThe game keeps only its settings, on this device: the sound switches, the age setting, the trains your child has built, when to ask for a rating, and that you tapped OK here. It asks for no name, account or other details.\n\nEvery link out of the game waits behind a grown-ups’ check. The shield button on the menu shows this note again.", "Dieses Spiel ist kostenlos, weil es Werbung eines Werbenetzwerks zeigt. Jede Anzeige ist als „Ad“ gekennzeichnet und nie personalisiert, also weder nach der Werbe-ID dieses Geräts noch nach dem Verhalten Ihres Kindes ausgewählt.\n\nDas Spiel speichert nur seine Einstellungen, auf diesem Gerät: die Tonschalter, die Altersstufe, die Züge, die Ihr Kind gebaut hat, wann es um eine Bewertung bittet und dass Sie hier auf OK getippt haben. Es fragt nach keinem Namen, Konto oder anderen Angaben.\n\nJeder Link aus dem Spiel heraus ist durch eine Abfrage für Erwachsene geschützt. Mit dem Schild-Knopf im Menü sehen Sie diesen Hinweis wieder.", "Este juego es gratuito porque muestra anuncios de una red publicitaria. Cada anuncio lleva la marca «Ad» y nunca es personalizado: no se elige según el ID de publicidad de este dispositivo ni según lo que hace tu hijo.\n\nEl juego solo guarda sus ajustes, en este dispositivo: los interruptores de sonido, la edad elegida, los trenes que ha construido tu hijo, cuándo pedir una valoración y que has tocado OK aquí. No pide nombres, cuentas ni otros datos.\n\nCada enlace que sale del juego está protegido por una comprobación para adultos. El botón del escudo del menú vuelve a mostrar esta nota.", "Ce jeu est gratuit car il affiche des publicités d’une régie publicitaire. Chaque publicité porte la mention « Ad » et n’est jamais personnalisée : elle n’est choisie ni d’après l’identifiant publicitaire de cet appareil, ni d’après ce que fait votre enfant.\n\nLe jeu ne garde que ses réglages, sur cet appareil : les interrupteurs de son, l’âge choisi, les trains construits par votre enfant, quand proposer de noter le jeu et le fait que vous avez touché OK ici. Il ne demande ni nom, ni compte, ni aucune autre information.\n\nChaque lien vers l’extérieur du jeu est protégé par une vérification réservée aux parents. Le bouton bouclier du menu affiche à nouveau cette note.", "Questo gioco è gratuito perché mostra pubblicità di una rete pubblicitaria. Ogni annuncio è contrassegnato come «Ad» e non è mai personalizzato: non viene scelto in base all’ID pubblicitario di questo dispositivo né a ciò che fa tuo figlio.\n\nIl gioco conserva solo le sue impostazioni, su questo dispositivo: gli interruttori dei suoni, l’età scelta, i treni costruiti da tuo figlio, quando chiedere una valutazione e il fatto che hai toccato OK qui. Non chiede nomi, account o altri dati.\n\nOgni link che porta fuori dal gioco è protetto da un controllo per adulti. Il pulsante con lo scudo nel menu mostra di nuovo questa nota.", "Este jogo é gratuito porque mostra anúncios de uma rede de publicidade. Cada anúncio está assinalado com «Ad» e nunca é personalizado: não é escolhido pelo ID de publicidade deste dispositivo nem pelo que a criança faz.\n\nO jogo só guarda as suas definições, neste dispositivo: os interruptores de som, a idade escolhida, os comboios que a criança construiu, quando pedir uma avaliação e que tocou em OK aqui. Não pede nome, conta nem outros dados.\n\nCada link para fora do jogo está protegido por uma verificação para adultos. O botão do escudo no menu volta a mostrar esta nota."},
    // gate_prompt
    {"Tap these numbers in order:", "Tippen Sie diese Zahlen der Reihe nach an:", "Toca estos números en orden:", "Touchez ces chiffres dans l’ordre :", "Tocca questi numeri in ordine:", "Toque nestes números por ordem:"},
    // gate_locked
    {"Too many wrong answers.\nTry again in {seconds} s.", "Zu viele falsche Antworten.\nVersuchen Sie es in {seconds} s noch einmal.", "Demasiadas respuestas incorrectas.\nVuelve a intentarlo en {seconds} s.", "Trop de mauvaises réponses.\nRéessayez dans {seconds} s.", "Troppe risposte sbagliate.\nRiprova tra {seconds} s.", "Demasiadas respostas erradas.\nTente de novo daqui a {seconds} s."},
    // gate_digit_0
    {"zero", "null", "cero", "zéro", "zero", "zero"},
    // gate_digit_1
    {"one", "eins", "uno", "un", "uno", "um"},
    // gate_digit_2
    {"two", "zwei", "dos", "deux", "due", "dois"},
    // gate_digit_3
    {"three", "drei", "tres", "trois", "tre", "três"},
    // gate_digit_4
    {"four", "vier", "cuatro", "quatre", "quattro", "quatro"},
    // gate_digit_5
    {"five", "fünf", "cinco", "cinq", "cinque", "cinco"},
    // gate_digit_6
    {"six", "sechs", "seis", "six", "sei", "seis"},
    // gate_digit_7
    {"seven", "sieben", "siete", "sept", "sette", "sete"},
    // gate_digit_8
    {"eight", "acht", "ocho", "huit", "otto", "oito"},
    // gate_digit_9
    {"nine", "neun", "nueve", "neuf", "nove", "nove"},
    // parents_corner
    {"Parents’ corner", "Elternbereich", "Zona de padres", "Espace parents", "Area genitori", "Área dos pais"},
    // corner_music_on
    {"Music: on", "Musik: an", "Música: activada", "Musique : activée", "Musica: attiva", "Música: ligada"},
    // corner_music_off
    {"Music: off", "Musik: aus", "Música: desactivada", "Musique : désactivée", "Musica: disattivata", "Música: desligada"},
    // corner_sounds_on
    {"Sounds: on", "Geräusche: an", "Sonidos: activados", "Sons : activés", "Suoni: attivi", "Sons: ligados"},
    // corner_sounds_off
    {"Sounds: off", "Geräusche: aus", "Sonidos: desactivados", "Sons : désactivés", "Suoni: disattivati", "Sons: desligados"},
    // corner_voice_on
    {"Voice: on", "Stimme: an", "Voz: activada", "Voix : activée", "Voce: attiva", "Voz: ligada"},
    // corner_voice_off
    {"Voice: off", "Stimme: aus", "Voz: desactivada", "Voix : désactivée", "Voce: disattivata", "Voz: desligada"},
    // corner_age
    {"Child’s age: {age}", "Alter des Kindes: {age}", "Edad del niño: {age}", "Âge de l’enfant : {age}", "Età del bambino: {age}", "Idade da criança: {age}"},
    // corner_privacy
    {"The game asks for no name or account; its settings stay on this device.", "Das Spiel fragt nach keinem Namen und keinem Konto; seine Einstellungen bleiben auf diesem Gerät.", "El juego no pide nombre ni cuenta; sus ajustes se quedan en este dispositivo.", "Le jeu ne demande ni nom ni compte ; ses réglages restent sur cet appareil.", "Il gioco non chiede nomi né account; le sue impostazioni restano su questo dispositivo.", "O jogo não pede nome nem conta; as definições ficam neste dispositivo."},
    // corner_adverts
    {"Adverts come from an advert network, are marked “Ad” and are never personalised.", "Die Werbung stammt von einem Werbenetzwerk, ist als „Ad“ gekennzeichnet und nie personalisiert.", "Los anuncios vienen de una red publicitaria, llevan la marca «Ad» y nunca son personalizados.", "Les publicités viennent d’une régie, portent la mention « Ad » et ne sont jamais personnalisées.", "Gli annunci arrivano da una rete pubblicitaria, sono contrassegnati come «Ad» e mai personalizzati.", "Os anúncios vêm de uma rede de publicidade, estão assinalados com «Ad» e nunca são personalizados."},
    // corner_language
    {"Language: {language}", "Sprache: {language}", "Idioma: {language}", "Langue : {language}", "Lingua: {language}", "Idioma: {language}"},
    // corner_language_hint
    {"The game speaks the language set on this device.", "Das Spiel spricht die Sprache, die auf diesem Gerät eingestellt ist.", "El juego usa el idioma configurado en este dispositivo.", "Le jeu utilise la langue réglée sur cet appareil.", "Il gioco usa la lingua impostata su questo dispositivo.", "O jogo usa o idioma definido neste dispositivo."},
    // exit_question
    {"Leave the game?", "Spiel beenden?", "¿Salir del juego?", "Quitter le jeu ?", "Uscire dal gioco?", "Sair do jogo?"},
    // home_question
    {"Back to the menu?", "Zurück zum Menü?", "¿Volver al menú?", "Retour au menu ?", "Tornare al menu?", "Voltar ao menu?"},
    // page_loading
    {"Loading the workshop…", "Die Werkstatt wird geladen …", "Cargando el taller…", "Chargement de l’atelier…", "Caricamento dell’officina…", "A carregar a oficina…"},
    // page_next_toys
    {"Getting the next toys ready…", "Die nächsten Spielsachen werden vorbereitet …", "Preparando los siguientes juguetes…", "Préparation des prochains jouets…", "Preparo i prossimi giocattoli…", "A preparar os próximos brinquedos…"},
    // page_turn
    {"Turn your device sideways", "Drehen Sie das Gerät quer", "Pon el dispositivo en horizontal", "Tournez l’appareil à l’horizontale", "Ruota il dispositivo in orizzontale", "Coloque o dispositivo na horizontal"},
    // page_thanks
    {"Thanks for playing!", "Danke fürs Spielen!", "¡Gracias por jugar!", "Merci d’avoir joué !", "Grazie per aver giocato!", "Obrigado por jogar!"},
    // page_play_again
    {"Play again", "Noch einmal spielen", "Jugar otra vez", "Rejouer", "Gioca ancora", "Jogar outra vez"},
    // page_no_webgl
    {"This browser cannot show the game (WebGL is off or missing).", "Dieser Browser kann das Spiel nicht anzeigen (WebGL ist aus oder fehlt).", "Este navegador no puede mostrar el juego (WebGL está desactivado o no existe).", "Ce navigateur ne peut pas afficher le jeu (WebGL est désactivé ou absent).", "Questo browser non può mostrare il gioco (WebGL è disattivato o assente).", "Este navegador não consegue mostrar o jogo (o WebGL está desligado ou não existe)."},
    // page_not_started
    {"The game could not start. Please reload the page.", "Das Spiel konnte nicht starten. Bitte laden Sie die Seite neu.", "El juego no ha podido arrancar. Vuelve a cargar la página.", "Le jeu n’a pas pu démarrer. Veuillez recharger la page.", "Il gioco non è riuscito ad avviarsi. Ricarica la pagina.", "Não foi possível iniciar o jogo. Volte a carregar a página."},
    // page_went_wrong
    {"Something went wrong. Please reload the page.", "Etwas ist schiefgelaufen. Bitte laden Sie die Seite neu.", "Algo ha salido mal. Vuelve a cargar la página.", "Un problème est survenu. Veuillez recharger la page.", "Qualcosa è andato storto. Ricarica la pagina.", "Algo correu mal. Volte a carregar a página."},
};
}  // namespace detail

}  // namespace texts
