#!/usr/bin/perl
# Draws the toolbar's icon strips as 24-bit BMPs: columns of 24 x 24 cells, each icon in an
# image cell with its mask cell to the right (black where the icon is opaque, white where
# the toolbar shows through; the image is white there). Rows are the toolbar's icon numbers.
# Usage: make_icons.pl STRIP OUT   (STRIP 1: Open in row 4; STRIP 2: mark, mesh, real view
# in rows 1-3, the magnifications in rows 8-11)
use strict;
use warnings;

my ($strip, $out) = @ARGV;
die "usage: make_icons.pl 1|2 OUT\n" unless defined $out && ($strip eq '1' || $strip eq '2');

my $cell = 24;
my $rows = $strip eq '1' ? 4 : 11;
my ($w, $h) = (2 * $cell, $rows * $cell);
my @img;   # [y][x] = colour or undef (transparent)

sub px {
    my ($row, $x, $y, $c) = @_;
    return if $x < 1 || $y < 1 || $x > 22 || $y > 22;    # the drawn part of the cell
    $img[($row - 1) * $cell + $y][$x] = $c;
}
sub rect {    # filled, corners inclusive
    my ($row, $l, $t, $r, $b, $c) = @_;
    for my $y ($t .. $b) { px($row, $_, $y, $c) for $l .. $r; }
}
sub frame {
    my ($row, $l, $t, $r, $b, $c) = @_;
    for my $x ($l .. $r) { px($row, $x, $t, $c); px($row, $x, $b, $c); }
    for my $y ($t .. $b) { px($row, $l, $y, $c); px($row, $r, $y, $c); }
}
sub line {
    my ($row, $x1, $y1, $x2, $y2, $c) = @_;
    my $n = abs($x2 - $x1) > abs($y2 - $y1) ? abs($x2 - $x1) : abs($y2 - $y1);
    for my $i (0 .. $n) {
        my $t = $n ? $i / $n : 0;
        px($row, int($x1 + ($x2 - $x1) * $t + 0.5), int($y1 + ($y2 - $y1) * $t + 0.5), $c);
    }
}
sub disc {
    my ($row, $cx, $cy, $r, $c, $ring) = @_;
    for my $y (int($cy - $r - 1) .. int($cy + $r + 1)) {
        for my $x (int($cx - $r - 1) .. int($cx + $r + 1)) {
            my $d = sqrt(($x - $cx)**2 + ($y - $cy)**2);
            px($row, $x, $y, $c) if $ring ? ($d <= $r + 0.5 && $d >= $r - 1.0) : $d <= $r + 0.3;
        }
    }
}
my ($black, $white, $grey, $dark) = ('000000', 'FFFFFF', 'A0A0A0', '404040');
if ($strip eq '1') {
    # Open: a folder with its lid lifted.
    rect(4, 2, 5, 9, 7, 'D8A020');
    rect(4, 2, 7, 20, 19, 'E8B830');
    frame(4, 2, 7, 20, 19, '805000');
    rect(4, 5, 11, 21, 19, 'F8D060');
    frame(4, 5, 11, 21, 19, '805000');
    line(4, 13, 2, 18, 2, '208020'); line(4, 18, 2, 18, 6, '208020'); line(4, 16, 4, 18, 6, '208020');
} else {
    # Marks: a cell grid with a symbol in each cell.
    rect(1, 2, 2, 21, 21, $white);
    frame(1, 2, 2, 21, 21, $dark);
    line(1, 2, 11, 21, 11, $grey); line(1, 11, 2, 11, 21, $grey);
    frame(1, 4, 4, 8, 8, $black);
    disc(1, 16, 6, 2.5, $black, 1);
    line(1, 4, 14, 8, 19, $black); line(1, 8, 14, 4, 19, $black);
    rect(1, 14, 14, 18, 18, $black);
    # Mesh: the grid lines alone.
    rect(2, 2, 2, 21, 21, $white);
    for my $k (2, 6, 10, 14, 18, 21) { line(2, $k, 2, $k, 21, $dark); line(2, 2, $k, 21, $k, $dark); }
    # Real view: cross stitches in thread colours.
    rect(3, 2, 2, 21, 21, 'F0E8D8');
    my @cols = ('C03030', '3050C0', '30A040', 'C03030');
    for my $i (0 .. 3) {
        my ($x, $y) = (3 + ($i % 2) * 9, 3 + int($i / 2) * 9);
        line(3, $x, $y, $x + 8, $y + 8, $cols[$i]); line(3, $x + 1, $y, $x + 8, $y + 7, $cols[$i]);
        line(3, $x + 8, $y, $x, $y + 8, $cols[$i]); line(3, $x + 7, $y, $x, $y + 7, $cols[$i]);
    }
    # Magnifications: an upright magnifier, its lens larger as the view grows. These
    # buttons are only 14 to 18 pixels wide, so each icon keeps to the width its narrowest
    # button shows (x1/x2 and x4/x6 share a cell): 9, 9, 11 and 13 pixels.
    my @lens = ([8, 9, 3], [9, 9, 4], [10, 11, 5], [11, 13, 6]);
    for my $m (@lens) {
        my ($row, $width, $r) = @$m;
        my ($cx, $handle) = (int(($width + 1) / 2), 6);
        my $cy = 1 + int((22 - (2 * $r + 1 + $handle)) / 2) + $r;
        my $inside = sub { sqrt(($_[0] - $cx)**2 + ($_[1] - $cy)**2) <= $r + 0.4 };
        for my $y ($cy - $r .. $cy + $r) {
            for my $x ($cx - $r .. $cx + $r) {
                next unless $inside->($x, $y);
                my $edge = !$inside->($x - 1, $y) || !$inside->($x + 1, $y) || !$inside->($x, $y - 1)
                    || !$inside->($x, $y + 1);
                px($row, $x, $y, $edge ? $dark : 'D0E8FF');
            }
        }
        px($row, $cx - int($r / 2), $cy - int($r / 2), $white);
        px($row, $cx - int($r / 2) + 1, $cy - int($r / 2), $white) if $r > 3;
        rect($row, $cx - 1, $cy + $r + 1, $cx + 1, $cy + $r + $handle - 2, '806040');
        rect($row, $cx - 1, $cy + $r + $handle - 1, $cx + 1, $cy + $r + $handle, '402010');
    }
}

# The BMP: bottom-up rows, 3 bytes a pixel, rows padded to 4 bytes.
my $rowbytes = (($w * 3 + 3) >> 2) << 2;
open(my $fh, '>:raw', $out) or die "cannot write $out: $!\n";
print $fh pack('A2 V v v V', 'BM', 54 + $rowbytes * $h, 0, 0, 54);
print $fh pack('V l l v v V V l l V V', 40, $w, $h, 1, 24, 0, $rowbytes * $h, 2835, 2835, 0, 0);
for (my $y = $h - 1; $y >= 0; $y--) {
    my $line = '';
    for my $x (0 .. $w - 1) {
        my $col = $x < $cell ? $x : $x - $cell;
        my $c = $img[$y][$col];
        # The toolbar erases with the mask and then inverts with the image, so the image
        # must be white wherever the mask lets the button show through.
        my $rgb = $x < $cell ? ($c // 'FFFFFF') : (defined $c ? '000000' : 'FFFFFF');
        $line .= pack('C3', hex(substr($rgb, 4, 2)), hex(substr($rgb, 2, 2)), hex(substr($rgb, 0, 2)));
    }
    $line .= "\0" x ($rowbytes - $w * 3);
    print $fh $line;
}
close $fh;
