// The money page's hash routes: "#/notes?library=all&view=…", the folder route
// "#/notes/f/{suffix}", and "#/notes/{slug}" for one record. "#/" and "#/inbox"
// always become "#/notes".

export const VIEW_KEYS = [
  "overview",
  "expenses",
  "income",
  "budgets",
  "recurring",
  "accounts",
  "register",
  "forecast",
  "reports",
  "rules",
  "deleted",
] as const;
export type ViewKey = (typeof VIEW_KEYS)[number];

export const VIEW_LABELS: Readonly<Record<ViewKey, string>> = {
  overview: "Overview",
  expenses: "Expenses",
  income: "Income",
  budgets: "Budgets",
  recurring: "Recurring",
  accounts: "Accounts",
  register: "Register",
  forecast: "Forecast",
  reports: "Reports",
  rules: "Rules",
  deleted: "Deleted",
};

/** A known view key is kept exactly (case included); anything else is the overview. */
export function normaliseView(raw: string | null | undefined): ViewKey {
  return raw && (VIEW_KEYS as readonly string[]).includes(raw) ? (raw as ViewKey) : "overview";
}

export type MoneyRoute =
  | { kind: "money"; folderId: string | null; view: ViewKey; query: URLSearchParams }
  | { kind: "record"; slug: string }
  | { kind: "replace"; to: string }
  | { kind: "unknown" };

function splitHash(hash: string): { path: string; query: URLSearchParams } {
  const text = hash.startsWith("#") ? hash.slice(1) : hash;
  const q = text.indexOf("?");
  return {
    path: q < 0 ? text : text.slice(0, q),
    query: new URLSearchParams(q < 0 ? "" : text.slice(q + 1)),
  };
}

function decodeSegment(segment: string): string | null {
  try {
    return decodeURIComponent(segment);
  } catch {
    return null;
  }
}

export function parseRoute(hash: string): MoneyRoute {
  const { path, query } = splitHash(hash);
  if (path === "" || path === "/" || path === "/inbox") return { kind: "replace", to: "#/notes" };
  if (path === "/notes")
    return { kind: "money", folderId: null, view: normaliseView(query.get("view")), query };
  const folder = /^\/notes\/f\/([^/]+)$/.exec(path);
  if (folder) {
    const suffix = decodeSegment(folder[1]!);
    if (suffix === null) return { kind: "unknown" };
    return { kind: "money", folderId: `folder:${suffix}`, view: normaliseView(query.get("view")), query };
  }
  const record = /^\/notes\/([^/]+)$/.exec(path);
  if (record) {
    const slug = decodeSegment(record[1]!);
    return slug ? { kind: "record", slug } : { kind: "unknown" };
  }
  return { kind: "unknown" };
}

/** "#/notes?library=all&view={view}" (the view key is left out for the overview of a folder). */
export function moneyRoute(view: ViewKey, folderId: string | null = null): string {
  if (folderId) {
    const suffix = encodeURIComponent(folderId.replace(/^folder:/, ""));
    return `#/notes/f/${suffix}?view=${view}`;
  }
  return `#/notes?library=all&view=${view}`;
}

/** The same route with its `view` query replaced, every other query key kept. */
export function withView(hash: string, view: ViewKey): string {
  const { path, query } = splitHash(hash);
  const next = new URLSearchParams(query);
  next.set("view", view);
  return `#${path || "/notes"}?${next.toString()}`;
}

/** An account's register: "#/notes?library=all&view=register&account={record id}". */
export function registerRoute(accountId: string): string {
  return `${moneyRoute("register")}&account=${encodeURIComponent(accountId)}`;
}

export function recordRoute(slug: string): string {
  return `#/notes/${encodeURIComponent(slug)}`;
}
