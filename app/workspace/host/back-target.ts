// Pane 1's Back: where it goes, handed to the window's title bar as well.

export type PaneOneShows =
  { kind: "blank" } | { kind: "money-page" } | { kind: "record"; view: string } | { kind: "other" };

const OVERVIEW = "#/notes?library=all&view=overview";

/** The route Back goes to, or null when Back is disabled (the money page itself). */
export function paneOneBackTarget(shows: PaneOneShows): string | null {
  switch (shows.kind) {
    case "money-page":
      return null;
    case "record":
      return `#/notes?library=all&view=${shows.view}`;
    default:
      return OVERVIEW;
  }
}
