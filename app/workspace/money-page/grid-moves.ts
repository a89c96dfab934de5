// Where a key in a budget grid cell sends the caret: Enter and the up and down arrows
// move between categories, the left and right arrows between months once the caret is
// at the text's edge (or all of it is selected, as it is on arriving in a cell).
// Tab is left to the page's own order, which runs along each row.

export interface GridPlace {
  row: number;
  col: number;
}

export interface CellKey {
  key: string;
  shiftKey: boolean;
  /** The text's length and the selection in it. */
  length: number;
  selectionStart: number | null;
  selectionEnd: number | null;
}

/** The cell a key moves to, inside `rows` × `cols`; null when the key is not a move or hits the edge. */
export function gridMove(at: GridPlace, press: CellKey, rows: number, cols: number): GridPlace | null {
  const all = press.selectionStart === 0 && press.selectionEnd === press.length;
  let { row, col } = at;
  switch (press.key) {
    case "Enter":
      row += press.shiftKey ? -1 : 1;
      break;
    case "ArrowDown":
      row += 1;
      break;
    case "ArrowUp":
      row -= 1;
      break;
    case "ArrowLeft":
      if (!all && press.selectionStart !== 0) return null;
      col -= 1;
      break;
    case "ArrowRight":
      if (!all && press.selectionEnd !== press.length) return null;
      col += 1;
      break;
    default:
      return null;
  }
  if (row < 0 || row >= rows || col < 0 || col >= cols) return null;
  return { row, col };
}
