// The hints of a guess, as the game words them, and which side of the secret each says the
// guess is on. Runs of blanks count as one, as a screen reader hears them.
const below = ['Trop petit recommencez', 'pas assez grand recommencez', 'Trop petit,assez proche recommencez',
               'Trop petit, pas très loin recommencez', 'Trop petit, très proche recommencez',
               'vous avez été legerement avard', "Trop petit, mais c'est aquit"];
const above = ['Trop grand recommencez', 'Trop grand,pas trop loin recommencez',
               'Trop grand  on est proche !, recommencez', 'simplement plus grand recommencez',
               'un petit effort de retranchement', 'Aïlle presque. Un petit peu Trop grand',
               'quelques unités près au dessus'];

const Spoken = (text) => text.replace(/ +/g, ' ').trim();

// 'below', 'above', or null for a text that holds no hint.
export function HintSide(text) {
  const heard = Spoken(text);
  if (below.some((hint) => heard.includes(Spoken(hint)))) return 'below';
  if (above.some((hint) => heard.includes(Spoken(hint)))) return 'above';
  return null;
}
