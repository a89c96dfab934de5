// The Activity section of a record: its newest activity entries (and those logged under
// its former ids), behind a toggle that is collapsed at first. Shows nothing when the
// record has no entries.
//
//   <ActivitySection recordId={rec.id} formerIds={rec.ids} version={snap.version} now={snap.now}
//                    query={(id) => backend.activity(id)} />
import { useId, useMemo, useState } from "react";
import { relativeStamp } from "../dates/days";
import { getDisplayLocale } from "../money/amounts";
import { recordActivity } from "../store/activity/activity";
import { activityRows, activitySummary, type ActorMarker } from "../store/activity/activity-view";
import type { ActivityEntry } from "../store/types";

export interface ActivitySectionProps {
  recordId: string;
  formerIds?: readonly string[];
  /** The window store's `version`: the entries are read again whenever it changes. */
  version: number;
  /** The window store's `now`, for the relative times. */
  now: string;
  /** The backend's activity query: the newest entries of one id, newest first. */
  query: (id: string) => readonly ActivityEntry[];
}

const svg = {
  width: 14,
  height: 14,
  viewBox: "0 0 24 24",
  fill: "none",
  stroke: "currentColor",
  strokeWidth: 1.8,
  strokeLinecap: "round",
  strokeLinejoin: "round",
  "aria-hidden": true,
} as const;

function HistoryIcon() {
  return (
    <svg {...svg} className="activity-icon">
      <path d="M4 12a8 8 0 1 0 2.4-5.7L4 8.5M4 4v4.5h4.5M12 8v4.5l3 2" />
    </svg>
  );
}

function Chevron({ open }: { open: boolean }) {
  return (
    <svg {...svg} className="activity-chevron" data-open={open ? "true" : "false"}>
      <path d={open ? "M6 9l6 6 6-6" : "M9 6l6 6-6 6"} />
    </svg>
  );
}

function Marker({ kind }: { kind: ActorMarker }) {
  if (kind === "agent") {
    return (
      <svg {...svg} className="activity-marker activity-marker-agent">
        <rect x="3.5" y="4.5" width="17" height="15" rx="2" />
        <path d="M7.5 9.5l3 2.5-3 2.5M12.5 15h4" />
      </svg>
    );
  }
  if (kind === "dot") return <span className="activity-marker activity-marker-dot" aria-hidden="true" />;
  return (
    <span className="activity-marker activity-marker-avatar" aria-hidden="true">
      OL
    </span>
  );
}

export function ActivitySection({ recordId, formerIds, version, now, query }: ActivitySectionProps) {
  const [open, setOpen] = useState(false);
  const listId = useId();
  const idsKey = [recordId, ...(formerIds ?? [])].join("\n");
  const entries = useMemo(
    () => recordActivity(query, idsKey.split("\n")),
    // `version` changes with every new vault state; that is when the log can have grown.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `version` is the trigger, not a value read
    [query, idsKey, version],
  );
  const summary = activitySummary(entries, (at) => relativeStamp(at, now, getDisplayLocale()));
  if (summary === null) return null;
  const rows = open ? activityRows(entries) : [];
  return (
    <section className="activity" aria-label="Activity">
      <button
        type="button"
        className="activity-toggle"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => setOpen((v) => !v)}
      >
        <HistoryIcon />
        <span className="activity-summary">{summary}</span>
        <Chevron open={open} />
      </button>
      {open ? (
        <ol className="activity-list" id={listId}>
          {rows.map((row, i) => (
            <li key={`${i}:${row.entries[0]!.tx}`} className="activity-row">
              <Marker kind={row.marker} />
              <span className="activity-text">
                <strong>{row.label}</strong> {row.text}
                {row.more !== "" ? <span className="activity-more"> {row.more}</span> : null}
              </span>
              <time className="activity-time" dateTime={row.at}>
                {relativeStamp(row.at, now, getDisplayLocale())}
              </time>
            </li>
          ))}
        </ol>
      ) : null}
    </section>
  );
}
