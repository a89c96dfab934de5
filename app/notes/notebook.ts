// The notebook document: attachments of notes, memo revisions, templates (saved CSV
// mappings among them), saved views and bookmarks. Kept in the vault content beside
// the records; an absent notebook reads as four empty lists and no bookmarks.

export interface InkPoint {
  x: number;
  y: number;
  p: number;
}

export interface InkStroke {
  color: string;
  width: number;
  points: InkPoint[];
}

export interface Attachment {
  id: string;
  note: string;
  name: string;
  mime: string;
  added: string;
  size: number;
  /** The file's bytes, standard base64 with padding. */
  data: string;
  /** The strokes of a drawing; only on "image/png" attachments. */
  ink?: InkStroke[];
}

export interface Revision {
  id: string;
  note: string;
  title: string;
  body: string;
  at: string;
}

export interface Template {
  id: string;
  name: string;
  body: string;
}

export interface SavedView {
  id: string;
  name: string;
  query: string;
  folder: string;
  pinned: boolean;
  bookmarked?: boolean;
  sort: "updated" | "created" | "title";
}

interface BookmarkBase {
  id: string;
  parent: string | null;
  label: string;
}

export type Bookmark =
  | (BookmarkBase & { kind: "group" })
  | (BookmarkBase & { kind: "note"; target: string })
  | (BookmarkBase & { kind: "folder"; target: string })
  | (BookmarkBase & { kind: "heading"; target: string; heading: string })
  | (BookmarkBase & { kind: "search"; query: string; pinned: boolean; bookmarked?: boolean });

export interface Notebook {
  attachments: Attachment[];
  history: Revision[];
  templates: Template[];
  views: SavedView[];
  bookmarks?: Bookmark[];
  [key: string]: unknown;
}

export const NOTEBOOK_LIMITS = {
  attachments: 1000,
  attachmentBytes: 33_554_432,
  fileBytes: 8_388_608,
  history: 400,
  historyBytes: 4_194_304,
  templates: 100,
  views: 100,
  bookmarks: 500,
  revisionsPerNote: 20,
} as const;

/** The stored notebook, or an empty one when the vault has none. Never mutates its input. */
export function readNotebook(stored: unknown): Notebook {
  if (typeof stored !== "object" || stored === null) {
    return { attachments: [], history: [], templates: [], views: [] };
  }
  return stored as Notebook;
}

/** The attachments of one note, in stored order. */
export function attachmentsOf(notebook: unknown, noteId: string): Attachment[] {
  const list = readNotebook(notebook).attachments;
  return Array.isArray(list) ? list.filter((a) => a.note === noteId) : [];
}

/** The memo revisions of one note, newest first (as "Previous memos" lists them). */
export function revisionsOf(notebook: unknown, noteId: string): Revision[] {
  const list = readNotebook(notebook).history;
  return Array.isArray(list) ? list.filter((r) => r.note === noteId).reverse() : [];
}
