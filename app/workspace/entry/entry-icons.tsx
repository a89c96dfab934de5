// The composer's and sidebar's own glyphs (stroke icons on the 24-unit grid of app/ui).
const base = {
  width: 18,
  height: 18,
  viewBox: "0 0 24 24",
  fill: "none",
  stroke: "currentColor",
  strokeWidth: 1.7,
  strokeLinecap: "round",
  strokeLinejoin: "round",
  "aria-hidden": true,
} as const;

export function BanknoteIcon() {
  return (
    <svg {...base} className="icon">
      <rect x="2.5" y="6.5" width="19" height="11" rx="2" />
      <circle cx="12" cy="12" r="2.5" />
      <path d="M6 9.5v.01M18 14.5v.01" />
    </svg>
  );
}

export function ReceiptIcon() {
  return (
    <svg {...base} className="icon">
      <path d="M6 3.5h12v17l-2-1.3-2 1.3-2-1.3-2 1.3-2-1.3-2 1.3Z" />
      <path d="M9 8h6M9 11.5h6M9 15h3.5" />
    </svg>
  );
}

export function CloseIcon() {
  return (
    <svg {...base} className="icon">
      <path d="M6 6l12 12M18 6 6 18" />
    </svg>
  );
}
